/*
 * Places a sheet over a container at one of several heights, its detents, and lets the finger move
 * it between them. heightOf turns a detent into points, frameOfPresentedViewInContainerView turns
 * that into a frame, and settle moves the view there, at once or animated. Once the presentation
 * has ended, a pan recogniser feeds onPan, which drags the sheet and shares each move with a
 * scroll view inside it through followScrollView. endDrag then dismisses the sheet or stores the
 * nearest detent in selected_ before it settles.
 */
#include "platform/uikit/UISheetPresentationController.hpp"

#include "platform/uikit/UIKeyboard.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {
// Used for both the fade of the dimming view and the sheet's way to a detent.
constexpr double kSettleDuration = 0.3;
// How far ahead of the finger a release looks, in seconds of its speed.
constexpr double kProjection = 0.2;
// The top of the large detent lies this far below the top safe area.
constexpr CGFloat kLargeTopGap = 10;
constexpr CGFloat kGrabberWidth = 36, kGrabberHeight = 5, kGrabberTop = 5;
// The black behind a sheet, in the light and the dark interface style.
constexpr CGFloat kDimmingLight = 0.2, kDimmingDark = 0.48;

// Lets the sheet's drag run beside the drags of the scroll views inside the sheet.
class SheetPanDelegate final : public UIGestureRecognizerDelegate {
public:
    // The sheet is held weakly, because its view holds the recogniser this object serves.
    explicit SheetPanDelegate(std::weak_ptr<UIView> sheet) : sheet_(std::move(sheet)) {}
    bool shouldRecognizeSimultaneously(UIGestureRecognizer&, UIGestureRecognizer& other) override {
        const auto* scroll = dynamic_cast<const UIScrollView*>(other.view());
        const auto sheet = sheet_.lock();
        // It is not enough that the other recogniser sits on a scroll view: it must be that view's
        // own pan, and the scroll view must lie inside this sheet. Other pairs get false.
        return scroll && sheet && &scroll->panGestureRecognizer() == &other && scroll->isDescendant(*sheet);
    }

private:
    std::weak_ptr<UIView> sheet_;
};

bool isActive(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerState::began || state == UIGestureRecognizerState::changed;
}

// The automatic and popover styles count as sheets here too.
bool isSheet(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::automatic || style == UIModalPresentationStyle::popover ||
           style == UIModalPresentationStyle::pageSheet || style == UIModalPresentationStyle::formSheet;
}
}  // namespace

std::shared_ptr<UISheetPresentationController> UIViewController::sheetPresentationController() {
    // The presentation style only matters until a controller exists. After that the stored one is
    // returned, or null when it is of another type.
    if (presentationController_)
        return std::dynamic_pointer_cast<UISheetPresentationController>(presentationController_);
    if (!isSheet(modalPresentationStyle)) return nullptr;
    auto sheet = std::make_shared<UISheetPresentationController>(shared_from_this(), nullptr);
    presentationController_ = sheet;
    return sheet;
}

void UISheetPresentationController::setDetents(std::vector<Detent> detents) {
    // The list must not stay empty: currentDetent dereferences the smallest element and endDrag
    // takes the first.
    detents_ = detents.empty() ? std::vector<Detent>{Detent::large()} : std::move(detents);
    settle(false);
}

void UISheetPresentationController::setSelectedDetentIdentifier(
    std::optional<Detent::Identifier> identifier) {
    // An identifier that matches no detent is kept, and currentDetent falls back to the lowest
    // one. Changes made here are not reported to the delegate; only a drag reports.
    selected_ = std::move(identifier);
    settle(false);
}

const UISheetPresentationController::Detent& UISheetPresentationController::currentDetent() const {
    if (selected_)
        for (const auto& d : detents_)
            if (d.identifier() == *selected_) return d;
    // With nothing selected, or a selection that is not in the list, the lowest detent counts; of
    // equal heights the first wins. The reference points into detents_ and lasts only until the
    // list is replaced.
    return *std::min_element(detents_.begin(), detents_.end(),
                             [this](const Detent& a, const Detent& b) { return heightOf(a) < heightOf(b); });
}

CGFloat UISheetPresentationController::heightOf(const Detent& detent) const {
    const UIView* container = containerView();
    // Without a container every detent measures 0.
    if (!container) return 0;
    const CGFloat height = container->bounds().height();
    const CGFloat large = height - container->safeAreaInsets().top - kLargeTopGap;
    // In a container 844 high with a top safe area of 47, large is 844 - 47 - 10 = 787 and medium
    // is 422. The minimum keeps medium from rising above large in a very low container.
    const CGFloat medium = std::min(large, std::round(height / 2));
    if (const auto* resolver = detent.resolver()) {
        // A custom height is the sheet's above the bottom safe area, which the sheet adds below it.
        const CGFloat bottom = container->safeAreaInsets().bottom;
        const CGFloat maximum = std::max<CGFloat>(0, large - bottom);
        const Detent::ResolutionContext context(maximum, std::clamp(medium - bottom, CGFloat(0), maximum));
        // With a bottom safe area of 34 and large at 787, the resolver may use up to 753. An
        // answer of 300 makes the sheet 334 high; larger or negative answers are cut to the range.
        return std::clamp((*resolver)(context), CGFloat(0), maximum) + bottom;
    }
    if (detent.identifier() == Detent::mediumIdentifier) return medium;
    return large;
}

void UISheetPresentationController::setPrefersGrabberVisible(bool visible) {
    prefersGrabberVisible_ = visible;
    updateGrabber();
}

void UISheetPresentationController::setPreferredCornerRadius(std::optional<CGFloat> radius) {
    preferredCornerRadius_ = radius;
    updateCorners();
}

void UISheetPresentationController::containerViewDidLayoutSubviews() {
    // The dimming view is sized only while it really sits in this container.
    if (dimming_ && containerView() && dimming_->superviewPointer() == containerView())
        dimming_->setFrame(containerView()->bounds());
    updateGrabber();
    updateCorners();
}

void UISheetPresentationController::updateCorners() {
    const auto view = presentedView();
    if (!view || !containerView() || view->superviewPointer() != containerView()) return;
    // The presented view's own corners are left alone until a radius is asked for.
    if (!preferredCornerRadius_ && !cornersApplied_) return;
    auto& layer = *view->layer();
    // Also runs once after the radius was taken back: it sets 0, stops the masking and clears
    // cornersApplied_, and from then on the layer is left alone.
    layer.cornerRadius = preferredCornerRadius_.value_or(0);
    // Only the upper corners are rounded, as the sheet's lower edge normally meets the
    // container's.
    layer.maskedCorners = CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
    layer.masksToBounds = preferredCornerRadius_.has_value();
    cornersApplied_ = preferredCornerRadius_.has_value();
}

void UISheetPresentationController::updateGrabber() {
    const auto view = presentedView();
    const bool shown =
        prefersGrabberVisible_ && view && containerView() && view->superviewPointer() == containerView();
    if (!shown) {
        if (grabber_) grabber_->removeFromSuperview();
        grabber_.reset();
        return;
    }
    if (!grabber_) {
        grabber_ = UIView::make();
        // The bar lies over the presented view's content and must not take touches meant for it or
        // for the drag.
        grabber_->setUserInteractionEnabled(false);
        grabber_->setBackgroundColor(UIColor::dynamic(UIColor(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3),
                                                      UIColor(235 / 255.0, 235 / 255.0, 245 / 255.0, 0.3)));
        grabber_->layer()->cornerRadius = kGrabberHeight / 2;
    }
    // Whatever the presented view added since stays under the bar.
    if (grabber_->superviewPointer() != view.get())
        view->addSubview(grabber_);
    else
        view->bringSubviewToFront(*grabber_);
    grabber_->setFrame(
        {(view->bounds().width() - kGrabberWidth) / 2, kGrabberTop, kGrabberWidth, kGrabberHeight});
}

CGRect UISheetPresentationController::frameOfPresentedViewInContainerView() const {
    const UIView* container = containerView();
    if (!container) return {};
    const CGRect b = container->bounds();
    const CGFloat h = heightOf(currentDetent());
    // The sheet rides on the keyboard while it is up.
    CGFloat lift = 0;
    if (UIKeyboard::isVisible()) {
        // The keyboard's frame is in window coordinates, so the container's origin in the window
        // is taken off before the two are compared.
        const CGPoint origin = container->convertPointTo({0, 0}, nullptr);
        // In a container 844 high at the window's origin, a keyboard starting at 508 lifts the
        // sheet by 336, so one 422 high starts at 86. A keyboard wholly below the container gives
        // no lift.
        lift = std::max<CGFloat>(0, b.height() - (UIKeyboard::frame().minY() - origin.y));
    }
    return {0, b.height() - h - lift, b.width(), h};
}

void UISheetPresentationController::presentationTransitionWillBegin() {
    auto* container = containerView();
    if (!container) return;
    if (!dimming_) {
        dimming_ = UIView::make();
        dimming_->setBackgroundColor(
            UIColor::dynamic(UIColor(0, 0, 0, kDimmingLight), UIColor(0, 0, 0, kDimmingDark)));
        // The presented controller owns this presentation, which owns the dimming view and its
        // recogniser; a strong reference in the handler would close the circle.
        std::weak_ptr<UIViewController> presented = presentedViewController();
        dimming_->addGestureRecognizer(UITapGestureRecognizer::make([presented](UIGestureRecognizer&) {
            auto vc = presented.lock();
            if (vc && !vc->isModalInPresentation && !vc->isBeingDismissed()) vc->dismiss(true);
        }));
    }
    dimming_->setFrame(container->bounds());
    // Set outside the animation, so the fade starts from clear even when the dimming view is used
    // again.
    dimming_->setAlpha(0);
    // Index 0 puts it behind the container's other views, the sheet among them.
    container->insertSubview(dimming_, 0);
    UIView::animate(kSettleDuration, [dimming = dimming_] { dimming->setAlpha(1); });
}

void UISheetPresentationController::dismissalTransitionWillBegin() {
    // The block holds its own reference to the view, so the fade does not depend on this
    // controller staying alive.
    if (dimming_) UIView::animate(kSettleDuration, [dimming = dimming_] { dimming->setAlpha(0); });
}

void UISheetPresentationController::presentationTransitionDidEnd(bool completed) {
    // A keyboard guide makes the container lay the sheet out again when the keyboard comes or goes.
    if (completed)
        if (auto* container = containerView()) (void)container->keyboardLayoutGuide();
    // A second call must not add a second recogniser, or each move would count twice.
    if (!completed || pan_) return;
    auto view = presentedView();
    if (!view) return;
    // The presented controller owns this presentation; the drag reaches it through that one.
    std::weak_ptr<UIViewController> presented = presentedViewController();
    pan_ = UIPanGestureRecognizer::make([presented](UIGestureRecognizer& r) {
        auto vc = presented.lock();
        auto self =
            vc ? std::dynamic_pointer_cast<UISheetPresentationController>(vc->presentationController())
               : nullptr;
        if (self) self->onPan(static_cast<UIPanGestureRecognizer&>(r));
    });
    panDelegate_ = std::make_shared<SheetPanDelegate>(view);
    pan_->delegate = panDelegate_;
    view->addGestureRecognizer(pan_);
}

void UISheetPresentationController::onPan(UIPanGestureRecognizer& pan) {
    auto view = presentedView();
    UIView* container = containerView();
    if (!view || !container) return;
    const CGFloat height = container->bounds().height();
    CGFloat highest = height;
    // The smallest top among the detents is the highest the sheet may be dragged.
    for (const auto& d : detents_) highest = std::min(highest, height - heightOf(d));
    switch (pan.state()) {
        case UIGestureRecognizerState::began: {
            dragStartTop_ = view->frame().minY();
            // Translations are measured in the container, which stands still while the sheet moves
            // under the finger. Starting from the present value leaves out the distance covered
            // before the pan was recognised.
            lastDragY_ = pan.translationInView(container).y;
            dragMovedSheet_ = false;
            dragScrollView_.reset();
            // The innermost scroll view under the finger that is being dragged up and down.
            auto hit = view->hitTest(pan.locationInView(view.get()), nullptr);
            for (UIView* v = hit.get(); v && v != view.get(); v = v->superviewPointer()) {
                auto* scroll = dynamic_cast<UIScrollView*>(v);
                if (scroll && scroll->scrollsAlongVerticalDrag() &&
                    isActive(scroll->panGestureRecognizer().state())) {
                    // Held weakly: if the scroll view goes away during the drag, the sheet follows
                    // the finger directly.
                    dragScrollView_ = std::static_pointer_cast<UIScrollView>(scroll->shared_from_this());
                    lastScrollY_ = scroll->contentOffset().y;
                    break;
                }
            }
            break;
        }
        case UIGestureRecognizerState::changed: {
            const CGFloat y = pan.translationInView(container).y;
            const CGFloat dy = y - lastDragY_;
            lastDragY_ = y;
            CGFloat top;
            if (const auto scroll = dragScrollView_.lock()) {
                top = followScrollView(*scroll, dy, view->frame().minY(), highest, height);
            } else {
                // Worked out from the drag's start, so a finger that overshoots the highest detent
                // has to come back to where it left the sheet before the sheet moves again.
                top = std::clamp(dragStartTop_ + pan.translationInView(container).y, highest, height);
            }
            if (top != view->frame().minY()) {
                dragMovedSheet_ = true;
                // The height changes with the top, so the sheet's lower edge stays at the
                // container's bottom during the drag.
                view->setFrame({0, top, container->bounds().width(), height - top});
                view->layoutIfNeeded();
            }
            break;
        }
        case UIGestureRecognizerState::ended:
            endDrag(pan);
            break;
        case UIGestureRecognizerState::cancelled:
            // No detent was chosen, so the sheet returns to the current one.
            settle(true);
            break;
        default:
            break;
    }
}

CGFloat UISheetPresentationController::followScrollView(UIScrollView& scroll, CGFloat dy, CGFloat top,
                                                        CGFloat highest, CGFloat height) {
    // The scroll view has already taken this move; what the sheet takes is given back to it.
    const CGFloat topOffset = scroll.minimumContentOffset().y;
    const CGFloat before = lastScrollY_;
    CGFloat sheetMove = 0;
    if (dy > 0) {
        // Pulled down: whatever goes past the content's top moves the sheet.
        sheetMove = std::clamp(dy - std::max<CGFloat>(0, before - topOffset), CGFloat(0), height - top);
    } else if (dy < 0 && top > highest) {
        // Pushed up: the sheet grows to its largest detent before the content scrolls.
        sheetMove = -std::min(-dy, top - highest);
    }
    if (sheetMove != 0) {
        // On a pull the content rests at its top, which takes back any rubber banding. On a push
        // it scrolls only by what the sheet left over: before + 30 in a push of 50 of which the
        // sheet took 20.
        const CGFloat scrolled = dy > 0 ? topOffset : std::max(topOffset, before - (dy - sheetMove));
        scroll.setContentOffset({scroll.contentOffset().x, scrolled});
        // Without this the scroll view's next move would be worked out from the old start and
        // apply the sheet's share to the content again.
        scroll.continueDragFromHere();
    }
    // Read back rather than assumed, because a subclass may refuse the move.
    lastScrollY_ = scroll.contentOffset().y;
    return top + sheetMove;
}

void UISheetPresentationController::endDrag(UIPanGestureRecognizer& pan) {
    auto view = presentedView();
    UIView* container = containerView();
    if (!view || !container) return;
    const auto scroll = dragScrollView_.lock();
    dragScrollView_.reset();
    // A drag that only scrolled leaves the sheet where it rests.
    if (scroll && !dragMovedSheet_) return;
    // The scroll view may already have started a fling or a bounce from the same release.
    if (scroll) {
        // The sheet takes the release; the content stays where the drag left it.
        scroll->stopScrolling();
        const CGPoint offset = scroll->contentOffset();
        scroll->setContentOffset({offset.x, std::max(offset.y, scroll->minimumContentOffset().y)});
    }
    const CGFloat height = container->bounds().height();
    const auto topOf = [&](const Detent& d) { return height - heightOf(d); };
    // A top at 422 released at 1500 points per second downward counts as 422 + 300 = 722. In a
    // container 844 high whose lowest detent has its top at 422, the limit is 633, so the sheet is
    // dismissed; at 500 it counts as 522 and stays.
    const CGFloat projected = view->frame().minY() + pan.velocityInView(container).y * kProjection;
    // Heading below the middle of the lowest detent sends the sheet away, unless it is modal.
    CGFloat lowest = 0;
    for (const auto& d : detents_) lowest = std::max(lowest, topOf(d));
    const auto presented = presentedViewController();
    if (presented && !presented->isModalInPresentation && projected > (lowest + height) / 2) {
        presented->dismiss(true);
        return;
    }
    // The strict comparison gives a tie to the detent listed first.
    const Detent* nearest = &detents_.front();
    for (const auto& d : detents_)
        if (std::abs(topOf(d) - projected) < std::abs(topOf(*nearest) - projected)) nearest = &d;
    // Must be asked before selected_ is written, since currentDetent reads it.
    const bool changed = nearest->identifier() != currentDetent().identifier();
    selected_ = nearest->identifier();
    // Runs even when the detent is the same, to bring the sheet back from where the finger left
    // it.
    settle(true);
    if (!changed) return;
    if (auto d = delegate.lock()) d->sheetPresentationControllerDidChangeSelectedDetentIdentifier(*this);
}

void UISheetPresentationController::settle(bool animated) {
    auto view = presentedView();
    // Lets the setters be called before the sheet is in its container: the values are only stored
    // then.
    if (!view || !containerView() || view->superviewPointer() != containerView()) return;
    const CGRect target = frameOfPresentedViewInContainerView();
    if (!animated) {
        view->setFrame(target);
        view->layoutIfNeeded();
        return;
    }
    UIView::animate(kSettleDuration, [view, target] {
        view->setFrame(target);
        // Laying out inside the block lets the subviews move along with the frame rather than jump
        // to their places.
        view->layoutIfNeeded();
    });
}

}  // namespace UIKit
