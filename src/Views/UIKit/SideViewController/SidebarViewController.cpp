/*
 * Places a main view and a sidebar in one row and opens or closes the sidebar by pan, mask tap or
 * direct call. The sidebar and the separator are tied to the main view's leading edge, so the
 * constant of mainConstraints_ alone moves the whole row; setOffset writes it together with the
 * mask's alpha. Opening and closing are split into a layout step and a state step, which run at
 * once or as the body and completion of animateTo's spring. Create the container with make,
 * because the weak pointers used here need a shared owner.
 */
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/SideViewController/SlideGestureRecognizer.hpp"
#include "src/foundation/ResponderHelpers.hpp"
#include "src/foundation/ScreenMetrics.hpp"
#include "src/foundation/TapGesture.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The layout engine does not flip leading and trailing for right-to-left layouts, so the container
// picks the physical edges itself: the sidebar sits before the main view's leading edge.
auto leadingEdge(UIKit::UIView& v, bool rtl) { return rtl ? v.rightAnchor() : v.leftAnchor(); }
// Right-to-left, the sidebar lies to the right of the main view, so its trailing edge is the left
// one and meets the main view's right edge.
auto trailingEdge(UIKit::UIView& v, bool rtl) { return rtl ? v.leftAnchor() : v.rightAnchor(); }

}  // namespace

// Links only the controllers, and both must be non-null. The main view is added in viewDidLoad and
// the sidebar's view in loadSidebarIfNeeded.
std::shared_ptr<SidebarViewController> SidebarViewController::make(
    std::shared_ptr<UIKit::UIViewController> mainViewController,
    std::shared_ptr<UIKit::UIViewController> sidebarViewController, UIKit::CGFloat sidebarWidth,
    std::function<void()> onChangeToSide) {
    auto container = std::make_shared<SidebarViewController>(std::move(mainViewController),
                                                             std::move(sidebarViewController), sidebarWidth,
                                                             std::move(onChangeToSide));
    auto& main = *container->mainViewController_;
    auto& side = *container->sidebarViewController_;
    main.willMoveToParent(container.get());
    side.willMoveToParent(container.get());
    container->addChild(container->mainViewController_);
    container->addChild(container->sidebarViewController_);
    main.didMoveToParent(container.get());
    side.didMoveToParent(container.get());
    return container;
}

SidebarViewController::SidebarViewController(std::shared_ptr<UIKit::UIViewController> mainViewController,
                                             std::shared_ptr<UIKit::UIViewController> sidebarViewController,
                                             UIKit::CGFloat sidebarWidth,
                                             std::function<void()> onChangeToSide)
    : onChangeToSide(std::move(onChangeToSide)),
      mainViewController_(std::move(mainViewController)),
      sidebarViewController_(std::move(sidebarViewController)),
      sidebarWidth_(sidebarWidth),
      direction_(UIKit::UIApplication::shared().userInterfaceLayoutDirection),
      maskView_(UIKit::UIView::make()),
      sidebarSeperator_(UIKit::UIView::make()) {
    maskView_->accessibilityLabel = Foundation::localizedString("close_sidebar");
    sidebarSeperator_->setBackgroundColor(Palette::divider());
}

// Created on first request, so a caller can configure the recogniser before the view loads, and
// viewDidLoad then attaches that same object. Its callback holds a plain this, so it must not fire
// after the container is gone.
const std::shared_ptr<SlideGestureRecognizer>& SidebarViewController::sideGesture() {
    if (sideGesture_) return sideGesture_;
    // The recogniser belongs to the container's view.
    sideGesture_ =
        std::make_shared<SlideGestureRecognizer>([this](UIKit::UIGestureRecognizer& pan) { onPan(pan); });
    return sideGesture_;
}

void SidebarViewController::viewDidLoad() {
    const auto& root = view();
    auto& main = *mainViewController_->view();
    root->addSubview(mainViewController_->view());
    root->addSubview(sidebarSeperator_);
    // The mask starts transparent and ignores touches, which matches the closed state; didOpen and
    // didClose switch its touch handling later.
    maskView_->setAlpha(0);
    maskView_->setBackgroundColor(Palette::overlayMask());
    maskView_->setUserInteractionEnabled(false);
    main.addSubview(maskView_);
    main.setTranslatesAutoresizingMaskIntoConstraints(false);
    sidebarSeperator_->setTranslatesAutoresizingMaskIntoConstraints(false);
    maskView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The cast yields null if no shared pointer owns the container, and the gesture would then
    // have no delegate.
    std::shared_ptr<UIKit::UIGestureRecognizerDelegate> self =
        std::dynamic_pointer_cast<UIKit::UIGestureRecognizerDelegate>(weak_from_this().lock());
    sideGesture()->delegate = self;
    root->addGestureRecognizer(sideGesture());
    // Below pinnedWidth the main view keeps its width and slides; from that width on its trailing
    // edge stays put and it narrows.
    const auto type = root->bounds().size.width < pinnedWidth ? MainViewType::move : MainViewType::pined;
    if (type != mainViewType) {
        mainViewType = type;
        updateMainLayout();
    }
    const bool rtl = rightToLeft();
    // Constant 0 is the closed position: the main view starts at the container's leading edge and
    // the sidebar lies just outside it.
    mainConstraints_ = leadingEdge(main, rtl).constraintEqualTo(leadingEdge(*root, rtl), 0);
    // The separator runs along the sidebar's trailing edge, which is the main view's leading one.
    UIKit::NSLayoutConstraint::activate({
        mainConstraints_,
        main.topAnchor().constraintEqualTo(root->topAnchor()),
        main.bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        sidebarSeperator_->topAnchor().constraintEqualTo(root->topAnchor()),
        sidebarSeperator_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        trailingEdge(*sidebarSeperator_, rtl).constraintEqualTo(leadingEdge(main, rtl)),
        sidebarSeperator_->widthAnchor().constraintEqualToConstant(onePixel()),
        maskView_->topAnchor().constraintEqualTo(main.topAnchor()),
        maskView_->bottomAnchor().constraintEqualTo(main.bottomAnchor()),
        maskView_->leadingAnchor().constraintEqualTo(main.leadingAnchor()),
        maskView_->trailingAnchor().constraintEqualTo(main.trailingAnchor()),
    });
    const std::weak_ptr<SidebarViewController> weak =
        std::static_pointer_cast<SidebarViewController>(weak_from_this().lock());
    addTapGesture(*maskView_, [weak] {
        const auto container = weak.lock();
        if (!container) return;
        // Settles pending layout first, so that the spring animates only the closing.
        container->view()->layoutIfNeeded();
        container->animateClose(0);
    });
    updateMainLayout();
}

// A closed sidebar is out of sight: its screen loads when it first opens, so that a launch does not
// build and lay out a list nobody sees yet.
void SidebarViewController::loadSidebarIfNeeded() {
    // Returning before the flag is set lets a call made too early be repeated once the container's
    // view exists.
    if (sidebarInstalled_ || !isViewLoaded()) return;
    // Set before the sidebar's view is requested and sidebarDidLoad runs, so a nested call returns
    // at once instead of installing it twice.
    sidebarInstalled_ = true;
    const auto& root = view();
    const auto& sideView = sidebarViewController_->view();
    auto& side = *sideView;
    auto& main = *mainViewController_->view();
    // didOpen and didClose skip a sidebar that is not installed, so the current state is applied
    // here.
    side.accessibilityElementsHidden = !isSiderOpen_;
    side.setTranslatesAutoresizingMaskIntoConstraints(false);
    // Needs the separator already in place, which viewDidLoad ensures; the separator then draws
    // over the sidebar.
    root->insertSubviewBelow(sideView, *sidebarSeperator_);
    const bool rtl = rightToLeft();
    UIKit::NSLayoutConstraint::activate({
        side.topAnchor().constraintEqualTo(root->topAnchor()),
        side.bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        side.widthAnchor().constraintEqualToConstant(sidebarWidth_),
        trailingEdge(side, rtl).constraintEqualTo(leadingEdge(main, rtl)),
    });
    sidebarDidLoad();
    // An opening slides it in from beside the main view, not from where a new view starts.
    if (root->window()) root->layoutIfNeeded();
}

void SidebarViewController::updateMainLayout() {
    if (!isViewLoaded()) return;
    const auto& root = view();
    auto& main = *mainViewController_->view();
    // The old constraint goes first: equal width and a fixed trailing edge cannot both hold once
    // the offset is above 0.
    if (lastLayout_) lastLayout_->setActive(false);
    // With a 390-point root and offset 300, move leaves the main view 390 wide, spanning 300 to
    // 690. With a 1000-point root, the pinned form spans 300 to 1000 and is 700 wide.
    lastLayout_ = mainViewType == MainViewType::move
                      ? main.widthAnchor().constraintEqualTo(root->widthAnchor())
                      : (rightToLeft() ? main.leftAnchor().constraintEqualTo(root->leftAnchor())
                                       : main.rightAnchor().constraintEqualTo(root->rightAnchor()));
    lastLayout_->setActive(true);
    // Out of a window (while loading) the window's first layout solves it: solving the screen here
    // first, at a size it may not have, is work that layout does again.
    if (root->window()) root->layoutIfNeeded();
}

// Returns how far the sidebar is open, positive in both directions: right-to-left, setOffset(300)
// stores -300 and this gives 300 back. It is 0 until viewDidLoad has made the constraint.
UIKit::CGFloat SidebarViewController::offset() const {
    if (!mainConstraints_) return 0;
    return rightToLeft() ? -mainConstraints_->constant() : mainConstraints_->constant();
}

void SidebarViewController::setOffset(UIKit::CGFloat value, UIKit::CGFloat maskAlpha) {
    // Only a positive offset loads the sidebar, so layoutClosed does not build one that was never
    // opened.
    if (value > 0) loadSidebarIfNeeded();
    // Right-to-left, the main view's right edge moves left by the offset.
    if (mainConstraints_) mainConstraints_->setConstant(rightToLeft() ? -value : value);
    maskView_->setAlpha(maskAlpha);
    // Solving the layout here puts the new frames inside the caller's animation block; otherwise
    // they would change at a later layout pass and not follow the spring.
    view()->layoutIfNeeded();
}

void SidebarViewController::layoutClosed() {
    setOffset(0, 0);
}

// State step of closing. After an animated close it runs in the completion, so isSiderOpen_ still
// reads true while the sidebar slides out.
void SidebarViewController::didClose() {
    isSiderOpen_ = false;
    maskView_->setUserInteractionEnabled(false);
    maskView_->isAccessibilityElement = false;
    if (sidebarInstalled_) sidebarViewController_->view()->accessibilityElementsHidden = true;
}

void SidebarViewController::layoutOpened() {
    setOffset(sidebarWidth_, 1);
}

// State step of opening, run in the completion of an animated one. It also runs when a pan that
// began open settles open again, so onChangeToSide can be called without a change of side.
void SidebarViewController::didOpen() {
    isSiderOpen_ = true;
    maskView_->setUserInteractionEnabled(enableMaskTapClose);
    maskView_->isAccessibilityElement = true;
    if (sidebarInstalled_) sidebarViewController_->view()->accessibilityElementsHidden = false;
    if (onChangeToSide) onChangeToSide();
}

void SidebarViewController::closeWithoutAnimation() {
    layoutClosed();
    didClose();
}

void SidebarViewController::openWithoutAnimation(bool showMask) {
    loadSidebarIfNeeded();
    // Without showMask the mask keeps its present alpha, yet didOpen still lets it take taps if
    // enableMaskTapClose is set.
    setOffset(sidebarWidth_, showMask ? 1 : maskView_->alpha());
    didOpen();
}

void SidebarViewController::animateClose(UIKit::CGFloat velocity) {
    animateTo(&SidebarViewController::layoutClosed, &SidebarViewController::didClose, velocity);
}

void SidebarViewController::animateOpen(UIKit::CGFloat velocity) {
    // Loaded ahead of the animation; otherwise setOffset would install the sidebar inside the
    // block and its first layout would be part of the spring.
    loadSidebarIfNeeded();
    animateTo(&SidebarViewController::layoutOpened, &SidebarViewController::didOpen, velocity);
}

// The steps are member pointers called through a weak pointer, so a container released during the
// spring is neither kept alive nor touched. The completion ignores its flag and runs the state
// step whether or not the animation finished.
void SidebarViewController::animateTo(Step layout, Step done, UIKit::CGFloat velocity) {
    const std::weak_ptr<SidebarViewController> weak =
        std::static_pointer_cast<SidebarViewController>(weak_from_this().lock());
    UIKit::UIView::animateSpring(
        animationDuration, 0, 1.0, velocity,
        UIKit::UIViewAnimationOptions::curveEaseOut | UIKit::UIViewAnimationOptions::allowUserInteraction,
        [weak, layout] {
            if (const auto container = weak.lock()) (container.get()->*layout)();
        },
        [weak, done](bool) {
            if (const auto container = weak.lock()) (container.get()->*done)();
        });
}

void SidebarViewController::toggleSidebar() {
    if (isSiderOpen_) {
        view()->layoutIfNeeded();
        animateClose(0);
    } else {
        animateOpen(0);
    }
}

void SidebarViewController::onPan(UIKit::UIGestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<UIKit::UIPanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    const auto* root = view().get();
    // Multiplying by the sign makes a move towards opening positive in both layout directions.
    const UIKit::CGFloat sign = rightToLeft() ? -1 : 1;
    const UIKit::CGFloat translation = pan->translationInView(root).x * sign;
    const UIKit::CGFloat moved = panStartOffset_ + translation;
    switch (pan->state()) {
        case UIKit::UIGestureRecognizerState::began: {
            // The sidebar must be installed and laid out first, because its frame gives the
            // starting offset.
            loadSidebarIfNeeded();
            const auto sideFrame = sidebarViewController_->view()->frame();
            // Left-to-right with a width of 300, a closed sidebar has its origin at -300 and
            // starts at 0; an open one has its origin at 0 and starts at 300.
            panStartOffset_ = rightToLeft()
                                  ? mainViewController_->view()->frame().size.width - sideFrame.origin.x
                                  : sideFrame.origin.x + sidebarWidth_;
            lastGestTime_ = 0;
            return;
        }
        case UIKit::UIGestureRecognizerState::changed: {
            // The clamp stops the row at both ends, and the mask darkens with it: 150 of 300 gives
            // alpha 0.5.
            const UIKit::CGFloat clamped = std::clamp<UIKit::CGFloat>(moved, 0, sidebarWidth_);
            setOffset(clamped, clamped / sidebarWidth_);
            // Stamped on each move, so the release can tell a flick from a drag that paused before
            // the finger lifted.
            lastGestTime_ = clock()();
            return;
        }
        case UIKit::UIGestureRecognizerState::ended:
        // Cancelled and failed pans settle like ended ones, so the row is not left half open.
        case UIKit::UIGestureRecognizerState::cancelled:
        case UIKit::UIGestureRecognizerState::failed:
            break;
        default:
            return;
    }
    // This velocity keeps its physical sign, unlike translation, so the fling tests below choose
    // the direction themselves.
    const UIKit::CGFloat v = pan->velocityInView(pan->view()).x;
    const bool quick = clock()() - lastGestTime_ < flingWindow;
    const bool openingFling = quick && (rightToLeft() ? v < -flingSpeed : v > flingSpeed);
    const bool closingFling = rightToLeft() ? v > flingSpeed : quick && v < -flingSpeed;
    // The spring gets the speed divided by 100 and capped: 1200 gives 12, and anything from 5000
    // up gives 50.
    const UIKit::CGFloat springVelocity = std::min<UIKit::CGFloat>(std::abs(v) / 100, 50);
    // With a width of 300 and no fling, a release at 90 closes and one at 120 opens. An opening
    // fling wins even at 40, and a closing fling closes from any offset.
    const bool closes = !openingFling && (moved < sidebarWidth_ / 3 || closingFling);
    maskView_->setUserInteractionEnabled(enableMaskTapClose);
    maskView_->isAccessibilityElement = true;
    // Compared with the offset at the end, this tells whether the pan changes side: the haptic
    // plays only then, and the delegate hears sidebarWillOpen only for a pan that began closed.
    const bool beganOpen = panStartOffset_ >= sidebarWidth_ / 3;
    if (closes) {
        view()->layoutIfNeeded();
        animateClose(springVelocity);
        if (beganOpen) playHaptic();
        return;
    }
    if (!beganOpen) {
        if (const auto delegate = sideGestureDelegate.lock()) delegate->sidebarWillOpen();
    }
    animateOpen(springVelocity);
    endComposerEditing();
    if (!beganOpen) playHaptic();
}

// Filters only the container's own slide and lets other recognisers begin. While closed, the slide
// must be mostly horizontal, and over a button or the composer it must also be a quick flick
// towards opening, so that taps and text handling there keep working.
bool SidebarViewController::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) {
    auto* slide = dynamic_cast<SlideGestureRecognizer*>(&recognizer);
    if (!slide || slide != sideGesture_.get()) return true;
    if (isSiderOpen_) return true;
    const auto* root = view().get();
    const UIKit::CGPoint velocity = slide->velocityInView(root);
    if (std::isnan(velocity.x)) return false;
    // The angle is 0 for a level move and 90 for a vertical one; a velocity of (100, 100) gives
    // 45. Taking absolute values makes the limit the same in all four quadrants.
    if (std::atan2(std::abs(velocity.y), std::abs(velocity.x)) * 180 / std::numbers::pi > maximumPanAngle)
        return false;
    const UIKit::CGPoint location = slide->locationInView(root);
    const auto hit = view()->hitTest(location, nullptr);
    if (!hit) return true;
    if (!TouchIntention::isOnButton(hit.get()) && !SlideGestureRecognizer::isInComposer(hit.get()))
        return true;
    const auto& intention = slide->touchIntention();
    // Without a recorded touch the flick cannot be judged, so the control under the finger keeps
    // the gesture.
    if (!intention.hasRecord()) return false;
    const bool ltr = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                     UIKit::UIUserInterfaceLayoutDirection::leftToRight;
    if (ltr ? velocity.x < 0 : velocity.x > 0) return false;
    return intention.isQuickFlick(location, velocity);
}

// Lets the owner name gestures that must fail before the slide may start; with no callback set,
// the slide waits for none.
bool SidebarViewController::shouldRequireFailureOf(UIKit::UIGestureRecognizer& recognizer,
                                                   UIKit::UIGestureRecognizer& other) {
    if (&recognizer != sideGesture_.get() || !sideGestureWaitsFor) return false;
    return sideGestureWaitsFor(other);
}

void SidebarViewController::endComposerEditing() {
    auto* responder = currentFirstResponder();
    auto* view = dynamic_cast<UIKit::UIView*>(responder);
    // Climbs from the focused view to the composer's text input, which is matched by the exact
    // string its className returns, so renaming it there must be followed here. If the first
    // responder is missing or not a view, the loop does not run.
    for (UIKit::UIResponder* at = view; at; at = at->nextResponder()) {
        auto* candidate = dynamic_cast<UIKit::UIView*>(at);
        if (candidate && candidate->className() == "InputAreaView.TextInputView") {
            candidate->endEditing();
            return;
        }
    }
}

void SidebarViewController::playHaptic() {
    UIKit::UIImpactFeedbackGenerator haptic(UIKit::UIImpactFeedbackStyle::soft);
    haptic.prepare();
    haptic.impactOccurred();
}

// Hands out TouchIntention's own clock by reference, so assigning a new function here replaces it
// there too, and pan timing stays on the same time source.
std::function<double()>& SidebarViewController::clock() {
    return TouchIntention::clock();
}
