/*
 * Hooks for selection and cell display, added to those of the scroll view's delegate. Each has a
 * default, so a delegate overrides just what it needs: selection is allowed unless refused, and
 * the notifications do nothing.
 */
#pragma once

#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/UIScrollViewDelegate.hpp"

namespace UIKit {

class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;

class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool shouldSelectItemAt(UICollectionView& /*view*/, IndexPath /*indexPath*/) { return true; }
    virtual void didSelectItemAt(UICollectionView& /*view*/, IndexPath /*indexPath*/) {}
    virtual void didDeselectItemAt(UICollectionView& /*view*/, IndexPath /*indexPath*/) {}
    virtual void willDisplayCell(UICollectionView& /*view*/, UICollectionViewCell& /*cell*/, IndexPath /*indexPath*/) {}
    virtual void didEndDisplayingCell(UICollectionView& /*view*/, UICollectionViewCell& /*cell*/,
                                      IndexPath /*indexPath*/) {}
};

}  // namespace UIKit
