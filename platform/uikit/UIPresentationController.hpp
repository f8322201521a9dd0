#pragma once

#include <memory>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

class UIView;

// Owns the container of one presentation and decides where the presented view sits. The
// default places full-screen styles over the whole window and sheets below the top safe area.
class UIPresentationController {
public:
    UIPresentationController(const std::shared_ptr<UIViewController>& presented,
                             const std::shared_ptr<UIViewController>& presenting);
    virtual ~UIPresentationController() = default;

    std::shared_ptr<UIViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
    // The view covering the window during the presentation (absent before it begins).
    UIView* containerView() const { return container_.get(); }
    virtual std::shared_ptr<UIView> presentedView() const;

    virtual CGRect frameOfPresentedViewInContainerView() const;
    // Full-screen styles take the presenter's view out of the window once presented.
    virtual bool shouldRemovePresentersView() const;

    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool /*completed*/) {}
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool /*completed*/) {}
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews() {}

    UIModalPresentationStyle presentationStyle() const { return style_; }

private:
    friend class PresentationTransition;
    std::weak_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::shared_ptr<UIView> container_;
    UIModalPresentationStyle style_ = UIModalPresentationStyle::fullScreen;
};

}  // namespace UIKit
