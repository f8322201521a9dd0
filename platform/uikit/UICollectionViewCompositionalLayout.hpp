#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/NSCollectionLayoutSection.hpp"
#include "platform/uikit/UICollectionViewLayout.hpp"
#include "platform/uikit/detail/HeightTree.hpp"

namespace UIKit {

inline constexpr const char* UICollectionElementKindListSeparator = "UICollectionElementKindListSeparator";
inline constexpr const char* UICollectionElementKindSectionBackground =
    "UICollectionElementKindSectionBackground";

// A vertical layout built section by section: a provider describes each section for the space
// it gets, and the layout stacks them. Rows and boundary items with estimated heights take the
// heights their views report once measured. Finding the visible elements, and taking a measured
// height, cost logarithmic time in the number of rows; only a new preparation (new contents or
// width) walks them all. Headers pinned to the visible bounds stay at the top of the view while
// their section passes under them.
class UICollectionViewCompositionalLayout : public UICollectionViewLayout {
  public:
    using SectionProvider = std::function<std::shared_ptr<NSCollectionLayoutSection>(
        int sectionIndex, const NSCollectionLayoutEnvironment&)>;

    explicit UICollectionViewCompositionalLayout(SectionProvider provider) : provider_(std::move(provider)) {}
    static std::shared_ptr<UICollectionViewCompositionalLayout> make(SectionProvider provider) {
        return std::make_shared<UICollectionViewCompositionalLayout>(std::move(provider));
    }
    // Every section a list of that configuration.
    static std::shared_ptr<UICollectionViewCompositionalLayout> list(
        UICollectionLayoutListConfiguration configuration);

    // The section description in use (after preparation); null past the end.
    const NSCollectionLayoutSection* sectionAt(int section) const;

    void prepare() override;
    CGSize collectionViewContentSize() const override { return contentSize_; }
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const CGRect& rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAt(
        IndexPath indexPath) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, IndexPath indexPath) const override;
    bool takePreferredLayoutAttributes(const UICollectionViewLayoutAttributes& preferred) override;
    void prepareForCollectionViewUpdates(const std::map<IndexPath, IndexPath>& keptItems,
                                         const std::map<int, int>& keptSections) override;
    void prepareForReloadData() override;

  private:
    enum class SlotKind { supplementary, insetTop, item, insetBottom };
    struct Slot {
        SlotKind kind;
        int section;
        int index;  // the item, or the boundary item of the section
    };
    struct SectionInfo {
        std::shared_ptr<NSCollectionLayoutSection> section;
        std::size_t firstSlot = 0, firstItemSlot = 0, endSlot = 0;
        int itemCount = 0;
        // Slot of each boundary item, in the section's order.
        std::vector<std::size_t> supplementarySlots;
    };

    CGFloat estimatedHeight(const NSCollectionLayoutDimension& d) const;
    CGFloat gapAfterItem(const SectionInfo& info, int item) const;
    UICollectionViewLayoutAttributes attributesForSlot(std::size_t slot, CGFloat y) const;
    // The pinned position of a boundary item, from the visible top.
    CGFloat pinnedY(const SectionInfo& info, std::size_t slot, CGFloat naturalY) const;
    CGFloat visibleTop() const;
    void appendDecorations(std::size_t slot, CGFloat y,
                           std::vector<UICollectionViewLayoutAttributes>& out) const;

    SectionProvider provider_;
    std::vector<SectionInfo> sections_;
    std::vector<Slot> slots_;
    detail::HeightTree heights_;
    CGSize contentSize_;
    CGSize container_;
    std::unordered_map<IndexPath, CGFloat> measuredItems_;
    // Keyed by section and boundary item.
    std::map<std::pair<int, int>, CGFloat> measuredSupplementary_;
};

}  // namespace UIKit
