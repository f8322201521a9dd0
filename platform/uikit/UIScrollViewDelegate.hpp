#pragma once

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIScrollView;

// What a scroll view tells its delegate. Velocities are in points per millisecond, as the
// platform reports them.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewWillEndDragging(UIScrollView& /*scrollView*/, CGPoint /*velocity*/,
                                           CGPoint& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(UIScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& /*scrollView*/) {}
    virtual bool scrollViewShouldScrollToTop(UIScrollView& /*scrollView*/) { return true; }
    virtual void scrollViewDidScrollToTop(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidChangeAdjustedContentInset(UIScrollView& /*scrollView*/) {}
};

}  // namespace UIKit
