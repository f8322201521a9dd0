#pragma once

#include <vector>

#include "platform/uikit/UICollectionViewLayout.hpp"
#include "platform/uikit/UIScrollViewDelegate.hpp"

namespace UIKit {

enum class UICollectionViewScrollDirection { vertical, horizontal };

// Lines of items: rows that wrap when scrolling vertically, columns when horizontally. Sizes come
// from the delegate's flow-layout answers when it gives them, else from the layout's values.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::vertical;
    CGSize itemSize{50, 50};
    CGFloat minimumLineSpacing = 10;
    CGFloat minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    CGSize headerReferenceSize;
    CGSize footerReferenceSize;

    void prepare() override;
    CGSize collectionViewContentSize() const override { return contentSize_; }
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const CGRect& rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAt(IndexPath indexPath) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, IndexPath indexPath) const override;

private:
    struct Section {
        std::vector<UICollectionViewLayoutAttributes> items;
        std::optional<UICollectionViewLayoutAttributes> header, footer;
    };
    std::vector<Section> sections_;
    CGSize contentSize_;
};

}  // namespace UIKit
