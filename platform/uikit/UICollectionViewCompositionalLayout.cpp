/*
 * Lays out sections of full-width rows as one vertical run of slots. prepare() asks the provider
 * for each section and turns its headers, insets, items and footers into slots, with a parallel
 * list of heights in heights_. Queries then find the slots a rect crosses and turn them into
 * attributes, moving pinned headers as the view scrolls. Measured sizes come back through
 * takePreferredLayoutAttributes(), which corrects one slot and remembers the height for the next
 * prepare(). Content changes must re-key or drop those remembered heights first, since they are
 * stored by index.
 */
#include "platform/uikit/UICollectionViewCompositionalLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace UIKit {

std::shared_ptr<UICollectionViewCompositionalLayout> UICollectionViewCompositionalLayout::list(
    UICollectionLayoutListConfiguration configuration) {
    // The section index is ignored, so every section gets the same list style. The configuration
    // is moved into the closure, which builds a new section on each call.
    return make([configuration = std::move(configuration)](int, const NSCollectionLayoutEnvironment& env) {
        return NSCollectionLayoutSection::list(configuration, env);
    });
}

// Null when out of range. The pointer is borrowed from sections_, which prepare() clears, so don't
// keep it across a layout pass.
const NSCollectionLayoutSection* UICollectionViewCompositionalLayout::sectionAt(int section) const {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return nullptr;
    return sections_[static_cast<std::size_t>(section)].section.get();
}

CGFloat UICollectionViewCompositionalLayout::estimatedHeight(const NSCollectionLayoutDimension& d) const {
    return std::max<CGFloat>(0, d.resolve(container_));
}

// Spacing is counted into the slot of the item before it, and the last item has none. Three items
// with spacing 8 add 8, 8 and 0.
CGFloat UICollectionViewCompositionalLayout::gapAfterItem(const SectionInfo& info, int item) const {
    return item + 1 < info.itemCount ? info.section->interGroupSpacing : 0;
}

// Rebuilds everything from the view's current counts. Each push to slots_ needs a matching push to
// heights, because the two are read by the same index.
void UICollectionViewCompositionalLayout::prepare() {
    sections_.clear();
    slots_.clear();
    auto* view = collectionView();
    if (!view) {
        heights_.reset({});
        contentSize_ = {};
        return;
    }
    container_ = view->bounds().size;
    const UIEdgeInsets in = view->adjustedContentInset();
    // The second size leaves out the adjusted insets, while the frames made here use the full
    // container width.
    NSCollectionLayoutEnvironment env{
        container_,
        {container_.width - in.left - in.right, container_.height - in.top - in.bottom},
        view->traitCollection()};
    std::vector<CGFloat> heights;
    const int count = view->numberOfSections();
    sections_.reserve(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        SectionInfo info;
        info.section = provider_ ? provider_(s, env) : nullptr;
        // A missing provider, or one that returns null, gives plain rows of estimated height 44.
        if (!info.section)
            info.section = NSCollectionLayoutSection::make(NSCollectionLayoutDimension::estimated(44));
        const auto& sec = *info.section;
        info.itemCount = view->numberOfItemsInSection(s);
        // With one header, two items and no footer, the first section takes slot 0 for the header,
        // 1 for the top inset, 2 and 3 for the items and 4 for the bottom inset; endSlot is 5,
        // where the next section starts.
        info.firstSlot = slots_.size();
        info.supplementarySlots.assign(sec.boundarySupplementaryItems.size(), 0);
        auto addSupplementaries = [&](bool footers) {
            for (std::size_t b = 0; b < sec.boundarySupplementaryItems.size(); ++b) {
                const auto& item = sec.boundarySupplementaryItems[b];
                if (item.isFooter() != footers) continue;
                info.supplementarySlots[b] = slots_.size();
                slots_.push_back({SlotKind::supplementary, s, static_cast<int>(b)});
                // A remembered height counts only while the dimension is an estimate; a fixed
                // height wins over an old measurement.
                auto m = measuredSupplementary_.find({s, static_cast<int>(b)});
                heights.push_back(item.layoutSize.heightDimension.isEstimated() &&
                                          m != measuredSupplementary_.end()
                                      ? m->second
                                      : estimatedHeight(item.layoutSize.heightDimension));
            }
        };
        addSupplementaries(false);
        slots_.push_back({SlotKind::insetTop, s, 0});
        heights.push_back(sec.contentInsets.top);
        info.firstItemSlot = slots_.size();
        for (int i = 0; i < info.itemCount; ++i) {
            slots_.push_back({SlotKind::item, s, i});
            CGFloat h = estimatedHeight(sec.rowHeight);
            if (sec.rowHeight.isEstimated())
                if (auto m = measuredItems_.find({s, i}); m != measuredItems_.end()) h = m->second;
            // Remembered heights exclude the gap, so it is added here for both estimated and
            // measured rows.
            heights.push_back(h + gapAfterItem(info, i));
        }
        slots_.push_back({SlotKind::insetBottom, s, 0});
        heights.push_back(sec.contentInsets.bottom);
        addSupplementaries(true);
        info.endSlot = slots_.size();
        sections_.push_back(std::move(info));
    }
    heights_.reset(std::move(heights));
    contentSize_ = {container_.width, heights_.total()};
}

// Only for item and supplementary slots: an inset slot has no element, and its index would wrongly
// pick a boundary item. The caller passes y, so a pinned header can be placed away from its slot's
// start.
UICollectionViewLayoutAttributes UICollectionViewCompositionalLayout::attributesForSlot(std::size_t slot,
                                                                                        CGFloat y) const {
    const Slot& s = slots_[slot];
    const SectionInfo& info = sections_[static_cast<std::size_t>(s.section)];
    const auto& sec = *info.section;
    const CGFloat h = heights_.height(slot);
    if (s.kind == SlotKind::item) {
        auto a = UICollectionViewLayoutAttributes::forCell({s.section, s.index});
        const CGFloat x = sec.contentInsets.leading;
        // The gap comes off again, so a 44 point row in a 52 point slot gets a 44 point frame.
        a.frame = {x, y, container_.width - x - sec.contentInsets.trailing, h - gapAfterItem(info, s.index)};
        a.selfSizing = sec.rowHeight.isEstimated();
        return a;
    }
    const auto& item = sec.boundarySupplementaryItems[static_cast<std::size_t>(s.index)];
    auto a = UICollectionViewLayoutAttributes::forSupplementaryView(item.elementKind, {s.section, 0});
    const CGFloat width = std::min(container_.width, item.layoutSize.widthDimension.resolve(container_));
    a.frame = {0, y, width, h};
    a.zIndex = item.zIndex;
    a.selfSizing = item.layoutSize.heightDimension.isEstimated();
    return a;
}

// The content y just below the top inset. With the bounds at 300 and an inset of 100 it is 400.
CGFloat UICollectionViewCompositionalLayout::visibleTop() const {
    auto* view = collectionView();
    if (!view) return 0;
    return view->bounds().minY() + view->adjustedContentInset().top;
}

// A pinned header follows the visible top but never rises above its own place or passes its
// section's end. For a header 40 high at 500 in a section ending at 900, a visible top of 450
// gives 500, 600 gives 600, and 880 gives 860, so the section's end pushes it out.
CGFloat UICollectionViewCompositionalLayout::pinnedY(const SectionInfo& info, std::size_t slot,
                                                     CGFloat naturalY) const {
    const auto& item = info.section->boundarySupplementaryItems[static_cast<std::size_t>(slots_[slot].index)];
    if (!item.pinToVisibleBounds || item.isFooter()) return naturalY;
    const CGFloat top = visibleTop();
    const CGFloat sectionEnd = heights_.start(info.endSlot);
    const CGFloat limit = sectionEnd - heights_.height(slot);
    return std::max(naturalY, std::min(top, limit));
}

void UICollectionViewCompositionalLayout::appendDecorations(
    std::size_t slot, CGFloat y, std::vector<UICollectionViewLayoutAttributes>& out) const {
    const Slot& s = slots_[slot];
    if (s.kind != SlotKind::item) return;
    const SectionInfo& info = sections_[static_cast<std::size_t>(s.section)];
    const auto& sec = *info.section;
    // The last item of a section gets no separator.
    if (!sec.separatorColor || s.index + 1 >= info.itemCount) return;
    const CGFloat hairline = 1 / UIScreen::main().drawingScale();
    const CGFloat x = sec.contentInsets.leading + 16;
    // The line sits inside the row's bottom edge, not in the gap. For y 100, a slot of 52 and a
    // gap of 8 the row ends at 144, and at scale 2 the line starts at 143.5.
    const CGFloat bottom = y + heights_.height(slot) - gapAfterItem(info, s.index);
    auto a = UICollectionViewLayoutAttributes::forDecorationView(UICollectionElementKindListSeparator,
                                                                 {s.section, s.index});
    a.frame = {x, bottom - hairline, container_.width - x - sec.contentInsets.trailing, hairline};
    a.decorationColor = sec.separatorColor;
    a.zIndex = 1;
    out.push_back(std::move(a));
}

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewCompositionalLayout::layoutAttributesForElementsInRect(const CGRect& rect) const {
    std::vector<UICollectionViewLayoutAttributes> out;
    if (slots_.empty()) return out;
    // A rect reaching above the content starts at the first slot, and one below it is held to the
    // last, so slots_[first] is valid.
    std::size_t first = heights_.indexAt(std::max<CGFloat>(0, rect.minY()));
    if (first >= slots_.size()) first = slots_.size() - 1;
    // Backgrounds of the sections the rect crosses.
    const int firstSection = slots_[first].section;
    CGFloat y = heights_.start(first);
    std::size_t last = first;
    // y is carried along by adding heights, which saves a start lookup per slot. Inset slots
    // produce nothing but still advance it.
    for (std::size_t i = first; i < slots_.size() && y < rect.maxY(); ++i) {
        const CGFloat h = heights_.height(i);
        last = i;
        if (slots_[i].kind == SlotKind::item || slots_[i].kind == SlotKind::supplementary) {
            if (h > 0 || slots_[i].kind == SlotKind::supplementary) {
                auto a = attributesForSlot(i, y);
                if (slots_[i].kind == SlotKind::supplementary)
                    a.frame.origin.y = pinnedY(sections_[static_cast<std::size_t>(slots_[i].section)], i, y);
                out.push_back(std::move(a));
            }
            appendDecorations(i, y, out);
        }
        y += h;
    }
    for (int s = firstSection; s <= slots_[last].section; ++s) {
        const SectionInfo& info = sections_[static_cast<std::size_t>(s)];
        if (!info.section->backgroundColor) continue;
        // The background covers the whole section, headers, insets and footers included, even
        // where it extends past the rect.
        const CGFloat top = heights_.start(info.firstSlot), bottom = heights_.start(info.endSlot);
        auto a = UICollectionViewLayoutAttributes::forDecorationView(UICollectionElementKindSectionBackground,
                                                                     {s, 0});
        a.frame = {0, top, container_.width, bottom - top};
        a.decorationColor = info.section->backgroundColor;
        a.zIndex = -1;
        out.push_back(std::move(a));
    }
    // The pinned header of each section from the rect's top to the visible top, when its own place
    // has scrolled out of the rect (one pushed up by the next section's may still show in the rect).
    const CGFloat top = visibleTop();
    if (top > 0 && top < rect.maxY()) {
        const std::size_t under = std::min(heights_.indexAt(top), slots_.size() - 1);
        for (int s = firstSection; s <= slots_[under].section; ++s) {
            const SectionInfo& info = sections_[static_cast<std::size_t>(s)];
            for (const std::size_t slot : info.supplementarySlots) {
                // The loop above already emitted this slot with its pinned position; a second copy
                // would be a duplicate element.
                if (slot >= first && slot <= last) continue;
                const CGFloat natural = heights_.start(slot);
                const CGFloat pinned = pinnedY(info, slot, natural);
                // Footers, unpinned headers and headers still at their own place come back
                // unchanged and need no extra entry.
                if (pinned == natural) continue;
                auto a = attributesForSlot(slot, pinned);
                if (a.frame.intersects(rect)) out.push_back(std::move(a));
            }
        }
    }
    return out;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewCompositionalLayout::layoutAttributesForItemAt(IndexPath p) const {
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const SectionInfo& info = sections_[static_cast<std::size_t>(p.section)];
    if (p.item < 0 || p.item >= info.itemCount) return std::nullopt;
    const std::size_t slot = info.firstItemSlot + static_cast<std::size_t>(p.item);
    return attributesForSlot(slot, heights_.start(slot));
}

// The first boundary item of the kind answers. Its position is the pinned one, so the result
// changes with scrolling.
std::optional<UICollectionViewLayoutAttributes>
UICollectionViewCompositionalLayout::layoutAttributesForSupplementaryView(const std::string& kind,
                                                                          IndexPath p) const {
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const SectionInfo& info = sections_[static_cast<std::size_t>(p.section)];
    const auto& items = info.section->boundarySupplementaryItems;
    for (std::size_t b = 0; b < items.size(); ++b) {
        if (items[b].elementKind != kind) continue;
        const std::size_t slot = info.supplementarySlots[b];
        return attributesForSlot(slot, pinnedY(info, slot, heights_.start(slot)));
    }
    return std::nullopt;
}

// Takes the size a view measured for itself and returns true only if the layout moved, which tells
// the caller that other elements may need placing again. Elements of fixed height are refused.
bool UICollectionViewCompositionalLayout::takePreferredLayoutAttributes(
    const UICollectionViewLayoutAttributes& preferred) {
    const IndexPath p = preferred.indexPath;
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return false;
    const SectionInfo& info = sections_[static_cast<std::size_t>(p.section)];
    // Rounds up to whole points, with a small allowance for floating-point noise: 44.2 becomes 45,
    // but 44.0000001 stays 44.
    const CGFloat height = std::max<CGFloat>(0, std::ceil(preferred.frame.size.height - 1e-6));
    std::size_t slot = 0;
    CGFloat gap = 0;
    if (preferred.category == UICollectionElementCategory::cell) {
        if (!info.section->rowHeight.isEstimated() || p.item < 0 || p.item >= info.itemCount) return false;
        slot = info.firstItemSlot + static_cast<std::size_t>(p.item);
        gap = gapAfterItem(info, p.item);
        // Stored before the comparison below, so the next prepare() uses the measurement even when
        // nothing moves now.
        measuredItems_[p] = height;
    } else if (preferred.category == UICollectionElementCategory::supplementaryView) {
        const auto& items = info.section->boundarySupplementaryItems;
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const auto& b) { return b.elementKind == preferred.elementKind; });
        if (it == items.end() || !it->layoutSize.heightDimension.isEstimated()) return false;
        const int b = static_cast<int>(it - items.begin());
        slot = info.supplementarySlots[static_cast<std::size_t>(b)];
        measuredSupplementary_[{p.section, b}] = height;
    } else {
        return false;
    }
    // The slot includes the gap, so it must be compared with the gap added: a 52 slot against 44 +
    // 8 is no change, against 45 + 8 it is. Ignoring differences under half a point keeps repeated
    // measuring from moving the layout again and again.
    if (std::abs(heights_.height(slot) - (height + gap)) < 0.5) return false;
    // Only this slot changes and no full prepare() runs, so the content height has to be updated
    // by hand.
    heights_.set(slot, height + gap);
    contentSize_.height = heights_.total();
    return true;
}

// Carries measured heights from old indices to new ones. If an insert moves item 0 to 1, its
// height moves too; elements not in the maps lose theirs and start from the estimate again.
void UICollectionViewCompositionalLayout::prepareForCollectionViewUpdates(
    const std::map<IndexPath, IndexPath>& keptItems, const std::map<int, int>& keptSections) {
    // A separate map is filled because moving entries in place could overwrite a height not yet
    // read, as when two items swap.
    std::unordered_map<IndexPath, CGFloat> items;
    items.reserve(measuredItems_.size());
    for (const auto& [from, to] : keptItems)
        if (auto m = measuredItems_.find(from); m != measuredItems_.end()) items[to] = m->second;
    measuredItems_ = std::move(items);
    std::map<std::pair<int, int>, CGFloat> supplementary;
    for (const auto& [key, height] : measuredSupplementary_)
        if (auto s = keptSections.find(key.first); s != keptSections.end())
            supplementary[{s->second, key.second}] = height;
    measuredSupplementary_ = std::move(supplementary);
    invalidateLayout();
}

// After a full reload an index may stand for different content, so no old measurement is kept.
void UICollectionViewCompositionalLayout::prepareForReloadData() {
    measuredItems_.clear();
    measuredSupplementary_.clear();
    invalidateLayout();
}

}  // namespace UIKit
