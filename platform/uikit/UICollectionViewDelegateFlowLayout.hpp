/*
 * Lets a collection view's delegate size and space the flow layout's contents per item or per
 * section. The layout's prepare() finds this interface by a dynamic cast of the view's delegate,
 * so the answers are used only when that same object derives from it.
 */
#pragma once

#include <optional>

#include "platform/uikit/UICollectionViewDelegate.hpp"

namespace UIKit {

class UICollectionViewLayout;

// The flow layout's questions; an absent answer takes the layout's own value.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    virtual std::optional<CGSize> sizeForItemAt(UICollectionView& /*view*/, UICollectionViewLayout& /*layout*/,
                                                IndexPath /*indexPath*/) {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> insetForSectionAt(UICollectionView& /*view*/, UICollectionViewLayout& /*layout*/,
                                                         int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> minimumLineSpacingForSectionAt(UICollectionView& /*view*/,
                                                                  UICollectionViewLayout& /*layout*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> minimumInteritemSpacingForSectionAt(UICollectionView& /*view*/,
                                                                       UICollectionViewLayout& /*layout*/,
                                                                       int /*section*/) {
        return std::nullopt;
    }
    // An empty answer and a zero size differ: nullopt falls back to headerReferenceSize, while {0,
    // 0} leaves this section without a header. Scrolling vertically, only the height is used;
    // horizontally, only the width. Footers work the same way.
    virtual std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView& /*view*/,
                                                                  UICollectionViewLayout& /*layout*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGSize> referenceSizeForFooterInSection(UICollectionView& /*view*/,
                                                                  UICollectionViewLayout& /*layout*/, int /*section*/) {
        return std::nullopt;
    }
};

}  // namespace UIKit
