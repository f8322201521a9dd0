/*
 * Declares a block node for discussion commands; its public templates convert block children to
 * raw nodes and share one private constructor.
 */
#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A Doxygen discussion command block.
class DoxygenDiscussion final : public TypedMarkup<DoxygenDiscussion, RawMarkupKind::doxygenDiscussion>,
                                public virtual BlockContainer {
  public:
    explicit DoxygenDiscussion(MarkupData data) : TypedMarkup(std::move(data)) {}
    // Neither child constructor offers the range flag, so the new node has no source range.
    template <MarkupChildRange<BlockMarkup> Children>
    explicit DoxygenDiscussion(const Children& children)
        : DoxygenDiscussion(MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit DoxygenDiscussion(const Children&... children)
        : DoxygenDiscussion(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // Tag that keeps raw nodes from being taken for block children.
    struct RawChildren {};
    DoxygenDiscussion(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
