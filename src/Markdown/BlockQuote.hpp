/*
 * Offers a block quote either over existing markup data or built anew from a range or a list of
 * block children; both building forms reduce the children to raw nodes and meet in one private
 * constructor.
 */
#pragma once

#include "src/Markdown/BasicBlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A block quote: block children.
class BlockQuote final : public TypedMarkup<BlockQuote, RawMarkupKind::blockQuote>,
                         public virtual BasicBlockContainer {
  public:
    explicit BlockQuote(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<BlockMarkup> Children>
    explicit BlockQuote(const Children& children, bool rangeFromChildren = false)
        : BlockQuote(MarkupChildSupport::rawNodes(children), rangeFromChildren, RawChildren{}) {}
    // Takes no range flag, so such a quote has no range.
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit BlockQuote(const Children&... children)
        : BlockQuote(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // Tag that keeps the private constructor apart from the public templates.
    struct RawChildren {};
    BlockQuote(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
