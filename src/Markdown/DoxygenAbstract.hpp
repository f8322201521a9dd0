/*
 * Declares a block node that wraps existing markup data or is made from block children, given as a
 * range or one by one.
 */
#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A Doxygen abstract command block.
class DoxygenAbstract final : public TypedMarkup<DoxygenAbstract, RawMarkupKind::doxygenAbstract>,
                              public virtual BlockContainer {
  public:
    explicit DoxygenAbstract(MarkupData data) : TypedMarkup(std::move(data)) {}
    // Both child constructors pass false, so a node made this way has no source range.
    template <MarkupChildRange<BlockMarkup> Children>
    explicit DoxygenAbstract(const Children& children)
        : DoxygenAbstract(MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit DoxygenAbstract(const Children&... children)
        : DoxygenAbstract(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // Tag that marks the private constructor taking raw nodes.
    struct RawChildren {};
    DoxygenAbstract(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
