#pragma once

#include <memory>

#include "platform/uikit/UIControl.hpp"

namespace UIKit {

class UIActivityIndicatorView;
class UIScrollView;

// Pull-to-refresh of a scroll view. The control sits above the content; dragging the content down
// past its top shows the spinner growing in, and pulling past the trigger distance while the
// finger is down starts refreshing and sends value-changed once. Released while refreshing, the
// content rests below the spinner until endRefreshing() lets it back up.
class UIRefreshControl : public UIControl {
  public:
    static constexpr CGFloat height = 60;
    static constexpr CGFloat triggerDistance = 100;

    UIRefreshControl();
    ~UIRefreshControl() override;
    static std::shared_ptr<UIRefreshControl> make() { return std::make_shared<UIRefreshControl>(); }
    std::string_view className() const override { return "UIRefreshControl"; }

    bool isRefreshing() const { return refreshing_; }
    // Shows refreshing without sending an event.
    void beginRefreshing();
    void endRefreshing();
    const UIActivityIndicatorView& indicator() const { return *indicator_; }

  private:
    friend class UIScrollView;
    // From the scroll view it belongs to.
    void scrollViewDidMove(UIScrollView& scrollView);
    void scrollViewDidEndDragging(UIScrollView& scrollView);
    void place(UIScrollView& scrollView);

    std::shared_ptr<UIActivityIndicatorView> indicator_;
    bool refreshing_ = false;
};

}  // namespace UIKit
