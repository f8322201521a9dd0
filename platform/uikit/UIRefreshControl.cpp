/*
 * Places a spinner above a scroll view's content and runs the refresh state. The scroll view
 * reports its moves and the end of a drag; a long enough pull sets refreshing_ and sends the
 * event, and the end of the drag then reserves room for the spinner through the refresh inset.
 * beginRefreshing() reserves that room at once, and endRefreshing() gives it back.
 */
#include "platform/uikit/UIRefreshControl.hpp"

#include <algorithm>

#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIScrollView.hpp"

namespace UIKit {

UIRefreshControl::UIRefreshControl() : UIControl(CGRect{0, -height, 0, height}) {
    indicator_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::medium);
    indicator_->setHidesWhenStopped(false);
    indicator_->setAlpha(0);
    addSubview(indicator_);
}

UIRefreshControl::~UIRefreshControl() = default;

void UIRefreshControl::place(UIScrollView& scrollView) {
    // The refresh inset is taken out, so the pull is measured from the same top whether or not
    // room is reserved.
    const CGFloat top = scrollView.adjustedContentInset().top - scrollView.refreshInset_;
    const CGFloat pull = std::max<CGFloat>(0, -(scrollView.contentOffset().y + top));
    // Stretches with the pull but never below the full height: with a top of 90 and an offset of
    // -170, the pull is 80, the frame starts at -170 and the idle spinner has alpha 0.8.
    const CGFloat shown = std::max(height, pull);
    setFrame({0, -top - shown, scrollView.bounds().size.width, shown});
    const CGSize s = indicator_->bounds().size;
    indicator_->setFrame({(bounds().size.width - s.width) / 2, (shown - s.height) / 2, s.width, s.height});
    indicator_->setAlpha(refreshing_ ? 1 : std::clamp<CGFloat>(pull / triggerDistance, 0, 1));
}

void UIRefreshControl::scrollViewDidMove(UIScrollView& scrollView) {
    place(scrollView);
    if (refreshing_ || !scrollView.isDragging()) return;
    const CGFloat top = scrollView.adjustedContentInset().top - scrollView.refreshInset_;
    if (-(scrollView.contentOffset().y + top) < triggerDistance) return;
    // Set before the event goes out, so further moves stop at the check above and a handler may
    // call endRefreshing() at once.
    refreshing_ = true;
    indicator_->startAnimating();
    place(scrollView);
    sendActions(UIControlEvents::valueChanged);
}

void UIRefreshControl::scrollViewDidEndDragging(UIScrollView& scrollView) {
    if (refreshing_) scrollView.setRefreshInset(height);
}

void UIRefreshControl::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    indicator_->startAnimating();
    if (auto* scroll = dynamic_cast<UIScrollView*>(superviewPointer())) {
        scroll->setRefreshInset(height);
        place(*scroll);
    }
}

void UIRefreshControl::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    indicator_->stopAnimating();
    auto* scroll = dynamic_cast<UIScrollView*>(superviewPointer());
    if (!scroll) return;
    // Given back before the minimum offset is read. During a drag the offset is left to the
    // finger.
    scroll->setRefreshInset(0);
    // Back up to the top of the content when the spinner was what showed there.
    const CGPoint lo = scroll->minimumContentOffset();
    if (!scroll->isDragging() && scroll->contentOffset().y < lo.y)
        scroll->setContentOffset({scroll->contentOffset().x, lo.y}, true);
    place(*scroll);
}

}  // namespace UIKit
