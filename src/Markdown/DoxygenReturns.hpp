/*
 * Declares a block node for returns commands that wraps existing markup data or takes block
 * children through one private constructor.
 */
#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A Doxygen returns command block.
class DoxygenReturns final : public TypedMarkup<DoxygenReturns, RawMarkupKind::doxygenReturns>,
                             public virtual BlockContainer {
  public:
    explicit DoxygenReturns(MarkupData data) : TypedMarkup(std::move(data)) {}
    // Children given here do not pass on their ranges; the node starts without one.
    template <MarkupChildRange<BlockMarkup> Children>
    explicit DoxygenReturns(const Children& children)
        : DoxygenReturns(MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit DoxygenReturns(const Children&... children)
        : DoxygenReturns(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // Tag that tells the raw-node constructor from the public ones.
    struct RawChildren {};
    DoxygenReturns(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
