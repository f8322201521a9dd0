/*
 * Interfaces for custom presentations and dismissals. A delegate can supply a presentation
 * controller and an animator for each direction; the animator states its duration and moves the
 * views it reaches through the context. The context carries both sides of the transition and is
 * told through completeTransition when it is over.
 */
#pragma once

#include <memory>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIView;
class UIViewController;
class UIPresentationController;

enum class UITransitionContextKey { from, to };

// What an animator gets for one presentation or dismissal.
class UIViewControllerContextTransitioning {
public:
    virtual ~UIViewControllerContextTransitioning() = default;
    virtual UIView& containerView() const = 0;
    virtual std::shared_ptr<UIViewController> viewControllerForKey(UITransitionContextKey key) const = 0;
    virtual std::shared_ptr<UIView> viewForKey(UITransitionContextKey key) const = 0;
    virtual CGRect finalFrameFor(const UIViewController& controller) const = 0;
    virtual bool isAnimated() const = 0;
    // Ends the transition; only the first call counts.
    virtual void completeTransition(bool didComplete) = 0;
};

class UIViewControllerAnimatedTransitioning {
public:
    virtual ~UIViewControllerAnimatedTransitioning() = default;
    // The context is a pointer here but a reference in animateTransition, so an implementation
    // should allow for null.
    virtual double transitionDuration(const UIViewControllerContextTransitioning* context) const = 0;
    virtual void animateTransition(UIViewControllerContextTransitioning& context) = 0;
    // An empty default, so animators with nothing to tidy up need not override it.
    virtual void animationEnded(bool /*completed*/) {}
};

// The defaults return null, meaning no custom object, so a delegate overrides just the parts it
// wants to supply.
class UIViewControllerTransitioningDelegate {
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<UIPresentationController> presentationControllerFor(
        const std::shared_ptr<UIViewController>& /*presented*/, const std::shared_ptr<UIViewController>& /*presenting*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<UIViewController>& /*presented*/, const std::shared_ptr<UIViewController>& /*presenting*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<UIViewController>& /*dismissed*/) {
        return nullptr;
    }
};

}  // namespace UIKit
