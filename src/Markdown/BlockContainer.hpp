#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/ContainerChildren.hpp"
#include "src/Markdown/ContainerItems.hpp"

#include <cstdint>
#include <expected>

// A block whose children are blocks.
class BlockContainer : public virtual BlockMarkup {
  public:
    virtual ~BlockContainer() = default;

    ContainerItems<BlockMarkup> blockItems() const {
        return ContainerItems<BlockMarkup>(ContainerChildren::markupOf(*this).boxed());
    }

    // Replaces the children at [lower, upper) with `blocks`, moving this node into a new tree that keeps
    // its kind, payload and range; other values and the old tree are untouched. Refused, with nothing
    // changed, for a range outside 0 ... childCount or a boxed child that is not a block.
    template <MarkupChildRange<BlockMarkup> Blocks>
    std::expected<void, ContainerEditError> replaceBlockItems(int64_t lower, int64_t upper,
                                                              const Blocks& blocks) {
        return ContainerChildren::replaceItems<BlockMarkup>(*this, lower, upper, blocks);
    }
    template <MarkupChildRange<BlockMarkup> Blocks>
    std::expected<void, ContainerEditError> setBlockItems(const Blocks& blocks) {
        return replaceBlockItems(0, ContainerChildren::markupOf(*this).childCount(), blocks);
    }
};
