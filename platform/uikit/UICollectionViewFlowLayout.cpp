/*
 * Computes every frame of a flow layout in one pass and answers the view's queries from the
 * result. prepare() walks the sections in order, moving one position along the scrolling direction
 * and another across the current line, and stores the frames by section. The queries read only
 * those stored sections, so they reflect the contents, delegate answers and width of the last
 * preparation.
 */
#include "platform/uikit/UICollectionViewFlowLayout.hpp"

#include <algorithm>

#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/UICollectionViewDelegateFlowLayout.hpp"

namespace UIKit {

// Starts from an empty result, so a layout without a view reports no elements and a zero content
// size.
void UICollectionViewFlowLayout::prepare() {
    sections_.clear();
    contentSize_ = {};
    UICollectionView* view = collectionView();
    if (!view) return;
    // The locked pointer keeps the delegate alive for the whole pass; it is null when the delegate
    // is gone or does not answer flow-layout questions, and the layout's own values then apply.
    auto flow = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view->delegate.lock());
    const bool vertical = scrollDirection == UICollectionViewScrollDirection::vertical;
    const UIEdgeInsets inset = view->adjustedContentInset();
    // The extent lines may use across the scrolling direction.
    const CGFloat across = vertical ? view->bounds().size.width - inset.left - inset.right
                                    : view->bounds().size.height - inset.top - inset.bottom;
    CGFloat along = 0;  // position in the scrolling direction
    CGFloat maxAcross = 0;
    const int sectionCount = view->numberOfSections();
    for (int s = 0; s < sectionCount; ++s) {
        Section sec;
        const UIEdgeInsets si = flow ? flow->insetForSectionAt(*view, *this, s).value_or(sectionInset) : sectionInset;
        const CGFloat lineSpacing =
            flow ? flow->minimumLineSpacingForSectionAt(*view, *this, s).value_or(minimumLineSpacing) : minimumLineSpacing;
        const CGFloat itemSpacing = flow ? flow->minimumInteritemSpacingForSectionAt(*view, *this, s)
                                               .value_or(minimumInteritemSpacing)
                                         : minimumInteritemSpacing;
        const CGSize header =
            flow ? flow->referenceSizeForHeaderInSection(*view, *this, s).value_or(headerReferenceSize) : headerReferenceSize;
        const CGSize footer =
            flow ? flow->referenceSizeForFooterInSection(*view, *this, s).value_or(footerReferenceSize) : footerReferenceSize;
        const CGFloat headerExtent = vertical ? header.height : header.width;
        // Without an extent no header is stored, so lookups for it give nullopt and it takes no
        // space.
        if (headerExtent > 0) {
            auto a = UICollectionViewLayoutAttributes::forSupplementaryView(UICollectionElementKindSectionHeader, {s, 0});
            a.frame = vertical ? CGRect{0, along, across, headerExtent} : CGRect{along, 0, headerExtent, across};
            sec.header = a;
            along += headerExtent;
        }
        along += vertical ? si.top : si.left;
        const CGFloat lineStart = vertical ? si.left : si.top;
        // Measured from the same origin as cursor, which already starts past the leading inset, so
        // only the trailing inset comes off here.
        const CGFloat lineLimit = across - (vertical ? si.right : si.bottom);
        CGFloat cursor = lineStart;  // across the line
        CGFloat lineExtent = 0;      // the tallest item of the current line
        // Indices rather than pointers, because sec.items may reallocate as it grows.
        std::vector<std::size_t> line;
        auto closeLine = [&] {
            // Items of a line are centred across its extent.
            for (auto i : line) {
                auto& f = sec.items[i].frame;
                if (vertical) f.origin.y = along + (lineExtent - f.size.height) / 2;
                else f.origin.x = along + (lineExtent - f.size.width) / 2;
            }
            along += lineExtent;
            line.clear();
            lineExtent = 0;
            cursor = lineStart;
        };
        // A section without items still takes up its header, insets and footer.
        const int count = view->numberOfItemsInSection(s);
        for (int i = 0; i < count; ++i) {
            const CGSize size = flow ? flow->sizeForItemAt(*view, *this, {s, i}).value_or(itemSize) : itemSize;
            const CGFloat w = vertical ? size.width : size.height;
            const CGFloat l = vertical ? size.height : size.width;
            // An exact fit stays on the line. With a limit of 320, no insets, items 100 wide and
            // spacing 10, the third item ends at 210 + 10 + 100 = 320 and fits; the fourth would
            // end at 430 and wraps. An item wider than the limit is still placed, alone on its
            // line, since an empty line never wraps.
            if (!line.empty() && cursor + itemSpacing + w > lineLimit) {
                closeLine();
                // Added only between lines; the last one is closed after the loop without it.
                along += lineSpacing;
            }
            if (!line.empty()) cursor += itemSpacing;
            auto a = UICollectionViewLayoutAttributes::forCell({s, i});
            a.frame = vertical ? CGRect{cursor, 0, size.width, size.height} : CGRect{0, cursor, size.width, size.height};
            sec.items.push_back(a);
            line.push_back(sec.items.size() - 1);
            cursor += w;
            // Lets an oversized item widen the content: 400 wide between insets of 10, it gives 10
            // + 400 + 10 = 420 even if the view is 320 across.
            maxAcross = std::max(maxAcross, cursor + (vertical ? si.right : si.bottom));
            lineExtent = std::max(lineExtent, l);
        }
        if (!line.empty()) closeLine();
        along += vertical ? si.bottom : si.right;
        const CGFloat footerExtent = vertical ? footer.height : footer.width;
        if (footerExtent > 0) {
            auto a = UICollectionViewLayoutAttributes::forSupplementaryView(UICollectionElementKindSectionFooter, {s, 0});
            a.frame = vertical ? CGRect{0, along, across, footerExtent} : CGRect{along, 0, footerExtent, across};
            sec.footer = a;
            along += footerExtent;
        }
        sections_.push_back(std::move(sec));
    }
    contentSize_ = vertical ? CGSize{std::max(across, maxAcross), along} : CGSize{along, std::max(across, maxAcross)};
}

// Tests every stored element, so the cost grows with the whole contents rather than the visible
// part. Results come section by section, header first and footer last.
std::vector<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) const {
    std::vector<UICollectionViewLayoutAttributes> r;
    for (const auto& s : sections_) {
        if (s.header && s.header->frame.overlaps(rect)) r.push_back(*s.header);
        for (const auto& a : s.items)
            if (a.frame.overlaps(rect)) r.push_back(a);
        if (s.footer && s.footer->frame.overlaps(rect)) r.push_back(*s.footer);
    }
    return r;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAt(
    IndexPath p) const {
    // Index paths outside the prepared contents give nullopt instead of reading past the vectors.
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const auto& items = sections_[static_cast<std::size_t>(p.section)].items;
    if (p.item < 0 || p.item >= static_cast<int>(items.size())) return std::nullopt;
    return items[static_cast<std::size_t>(p.item)];
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, IndexPath p) const {
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const auto& s = sections_[static_cast<std::size_t>(p.section)];
    // Empty when the section was prepared without a header. The path's item is ignored, as a
    // section has at most one of each kind.
    if (kind == UICollectionElementKindSectionHeader) return s.header;
    if (kind == UICollectionElementKindSectionFooter) return s.footer;
    return std::nullopt;
}

}  // namespace UIKit
