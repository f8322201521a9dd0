/*
 * Declares a block node that either wraps existing markup data or is made from block children,
 * which the public templates turn into raw nodes for one private constructor.
 */
#pragma once

#include "src/Markdown/BasicBlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A custom block: block children.
class CustomBlock final : public TypedMarkup<CustomBlock, RawMarkupKind::customBlock>,
                          public virtual BasicBlockContainer {
  public:
    explicit CustomBlock(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<BlockMarkup> Children>
    explicit CustomBlock(const Children& children, bool rangeFromChildren = false)
        : CustomBlock(MarkupChildSupport::rawNodes(children), rangeFromChildren, RawChildren{}) {}
    // Leaves the range empty; the pack may be empty too, which gives a block without children.
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit CustomBlock(const Children&... children)
        : CustomBlock(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // Empty tag that keeps the raw-node constructor apart from the public templates.
    struct RawChildren {};
    CustomBlock(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
