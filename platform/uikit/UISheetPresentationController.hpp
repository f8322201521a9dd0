#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UISheetPresentationControllerDelegate.hpp"

namespace UIKit {

// The presentation of page and form sheets: the sheet rests on the bottom edge at one of its
// detents, the selected one or else the smallest. The user drags it between its detents; on
// release it settles at the detent nearest to where the drag was heading, and the delegate hears of
// a change. A release heading below the middle of the lowest detent dismisses the sheet, unless its
// controller is modal in presentation (then it settles back). A drag on a scroll view of the sheet
// scrolls it, except that pulling its content down at the top moves the sheet down, and pushing it
// up moves the sheet up until the largest detent. What lies behind is dimmed, and a tap there
// dismisses the sheet the same way. A sheet that prefers a grabber shows the short bar at the middle
// of its top edge, over its content, moving with it.
class UISheetPresentationController : public UIPresentationController {
public:
    // A height the sheet can rest at: about half the container (medium) or up to just below the
    // top safe area (large).
    class Detent {
    public:
        using Identifier = std::string;
        static inline const Identifier mediumIdentifier = "medium";
        static inline const Identifier largeIdentifier = "large";
        class ResolutionContext;
        // The resolver answers the sheet's height above the bottom safe area (at most the context's
        // maximumDetentValue); the sheet reaches through the area below. It is asked each time the
        // sheet is placed.
        using Resolver = std::function<CGFloat(const ResolutionContext& context)>;
        static Detent medium() { return Detent(mediumIdentifier); }
        static Detent large() { return Detent(largeIdentifier); }
        static Detent custom(Identifier identifier, Resolver resolver) {
            Detent detent(std::move(identifier));
            detent.resolver_ = std::make_shared<const Resolver>(std::move(resolver));
            return detent;
        }

        const Identifier& identifier() const { return identifier_; }
        const Resolver* resolver() const { return resolver_.get(); }
        // Detents are told apart by their identifiers.
        friend bool operator==(const Detent& a, const Detent& b) { return a.identifier_ == b.identifier_; }

    private:
        explicit Detent(Identifier identifier) : identifier_(std::move(identifier)) {}
        Identifier identifier_;
        std::shared_ptr<const Resolver> resolver_;
    };

    using UIPresentationController::UIPresentationController;

    std::weak_ptr<UISheetPresentationControllerDelegate> delegate;

    const std::vector<Detent>& detents() const { return detents_; }
    // No detents means the large one alone. The sheet moves to its resting height at once.
    void setDetents(std::vector<Detent> detents);
    const std::optional<Detent::Identifier>& selectedDetentIdentifier() const { return selected_; }
    void setSelectedDetentIdentifier(std::optional<Detent::Identifier> identifier);
    // The detent the sheet rests at.
    const Detent& currentDetent() const;

    // The radius of the sheet's top corners; square corners while unset.
    const std::optional<CGFloat>& preferredCornerRadius() const { return preferredCornerRadius_; }
    void setPreferredCornerRadius(std::optional<CGFloat> radius);

    bool prefersGrabberVisible() const { return prefersGrabberVisible_; }
    void setPrefersGrabberVisible(bool visible);
    // The bar on the presented view while it shows one (none before the presentation lays out).
    const std::shared_ptr<UIView>& grabberView() const { return grabber_; }
    // The view that dims what lies behind the sheet; a tap on it dismisses a sheet that is not
    // modal (absent before the presentation begins).
    const std::shared_ptr<UIView>& dimmingView() const { return dimming_; }

    CGRect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void containerViewDidLayoutSubviews() override;

    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

private:
    CGFloat heightOf(const Detent& detent) const;
    void onPan(UIPanGestureRecognizer& pan);
    // The sheet's top after one move of a drag that started on a scroll view.
    CGFloat followScrollView(UIScrollView& scroll, CGFloat dy, CGFloat top, CGFloat highest, CGFloat height);
    void endDrag(UIPanGestureRecognizer& pan);
    void settle(bool animated);
    void updateGrabber();
    void updateCorners();

    std::vector<Detent> detents_{Detent::large()};
    std::optional<Detent::Identifier> selected_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    std::shared_ptr<UIGestureRecognizerDelegate> panDelegate_;
    CGFloat dragStartTop_ = 0;
    // A drag that starts on a scroll view of the sheet moves the sheet only where the content
    // cannot take the move: pulled down at its top, or pushed up while the sheet can still grow.
    std::weak_ptr<UIScrollView> dragScrollView_;
    CGFloat lastDragY_ = 0;
    CGFloat lastScrollY_ = 0;
    bool dragMovedSheet_ = false;
    bool prefersGrabberVisible_ = false;
    std::optional<CGFloat> preferredCornerRadius_;
    bool cornersApplied_ = false;
    std::shared_ptr<UIView> grabber_;
    std::shared_ptr<UIView> dimming_;
};

// What a custom detent's resolver is told: the large detent's height less the bottom safe area,
// and the heights the built-in detents resolve to in the same terms.
class UISheetPresentationController::Detent::ResolutionContext {
  public:
    ResolutionContext(CGFloat maximumDetentValue, CGFloat mediumValue)
        : maximumDetentValue(maximumDetentValue), mediumValue_(mediumValue) {}
    CGFloat maximumDetentValue;
    // The medium or large detent's height in this context; a custom detent resolves to nothing.
    std::optional<CGFloat> resolvedValue(const Detent& detent) const {
        if (detent.identifier() == mediumIdentifier) return mediumValue_;
        if (detent.identifier() == largeIdentifier) return maximumDetentValue;
        return std::nullopt;
    }

  private:
    CGFloat mediumValue_;
};

}  // namespace UIKit
