#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UIViewControllerTransitioning.hpp"
#include "platform/uikit/UIViewPropertyAnimator.hpp"
#include "src/Views/UIKit/FlexiblePresentedLayout.hpp"

namespace UIKit {
class UIPanGestureRecognizer;
}

// The presentation of a flexible sheet: dimming that dismisses on tap, a drag that moves the
// sheet down (and resists upward), dismissing or springing back on release, and a fresh layout
// on every size change.
class FlexiblePresentedLayoutPresentationController : public UIKit::UIPresentationController,
                                                      public UIKit::UIGestureRecognizerDelegate,
                                                      public std::enable_shared_from_this<FlexiblePresentedLayoutPresentationController> {
public:
    static constexpr UIKit::CGFloat maximumUpwardTravel = 96;
    static constexpr UIKit::CGFloat upwardResistance = 0.24;
    static constexpr UIKit::CGFloat dismissVelocity = 300;
    static constexpr double springDuration = 0.5;

    FlexiblePresentedLayoutPresentationController(const std::shared_ptr<UIKit::UIViewController>& presented,
                                                  const std::shared_ptr<UIKit::UIViewController>& presenting,
                                                  bool bounces);

    const std::optional<FlexiblePresentedLayoutPosition>& currentPosition() const { return currentPosition_; }
    const std::optional<UIKit::CGRect>& currentTargetFrame() const { return currentTargetFrame_; }
    bool isTransitioning() const { return isTransitioning_; }
    const bool bounces;
    const std::shared_ptr<UIKit::UIView>& dimmingView();
    const std::shared_ptr<UIKit::UIPanGestureRecognizer>& panGestureRecognizer();
    UIKit::CGRect startingFrame;
    const std::shared_ptr<UIKit::UIViewPropertyAnimator>& restorationAnimator() const { return restorationAnimator_; }

    UIKit::CGRect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    // The size transition (a rotation or a window resize), run with its duration.
    void viewWillTransitionToSize(UIKit::CGSize size, double duration);
    // The container's layout: a container of another size than the last layout's is a size
    // transition (this platform resizes windows without an animation of its own).
    void containerViewWillLayoutSubviews() override;

    void onDragPan(UIKit::UIGestureRecognizer& recognizer);
    // The drag's steps with the translation and the velocity (downward positive) they read.
    void dragBegan();
    void dragChanged(UIKit::CGFloat ty);
    void dragEnded(UIKit::CGFloat ty, UIKit::CGFloat velocityY);
    void onTapDimmingView();

    bool shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer& recognizer, UIKit::UIGestureRecognizer& other) override;

private:
    FlexiblePresentedLayout* layoutOwner() const;
    std::optional<FlexiblePresentedLayoutResult> computeLayout(std::optional<UIKit::CGSize> size = std::nullopt) const;
    void dismissAfterDrag(UIKit::CGFloat velocity);

    std::optional<FlexiblePresentedLayoutPosition> currentPosition_;
    mutable std::optional<UIKit::CGRect> currentTargetFrame_;
    bool isTransitioning_ = false;
    bool dragging_ = false;
    std::optional<UIKit::CGSize> laidOutSize_;
    std::shared_ptr<UIKit::UIView> dimmingView_;
    std::shared_ptr<UIKit::UIPanGestureRecognizer> panGestureRecognizer_;
    std::shared_ptr<UIKit::UIViewPropertyAnimator> restorationAnimator_;
};

// The transitioning delegate a flexible sheet's controller keeps and sets, with the custom style.
class FlexiblePresentedTransitioningDelegate : public UIKit::UIViewControllerTransitioningDelegate {
public:
    explicit FlexiblePresentedTransitioningDelegate(bool bounces) : bounces(bounces) {}
    const bool bounces;

    std::shared_ptr<UIKit::UIPresentationController> presentationControllerFor(
        const std::shared_ptr<UIKit::UIViewController>& presented,
        const std::shared_ptr<UIKit::UIViewController>& presenting) override;
};

// The dimming colour: black at 0.2 in light mode, 0.24 in dark.
const UIKit::UIColor& flexibleSheetDimmingColor();
