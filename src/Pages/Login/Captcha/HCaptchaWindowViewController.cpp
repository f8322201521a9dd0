/*
 * Stacks three full-size layers, the mask at the bottom, then the cards, then the widget's
 * container, and switches between them by state. apply() swaps the card and decides whether the
 * container takes touches; when it does not, they fall through to the mask, whose tap calls
 * exit(). Fades asked for before the view is in a window wait in startsWhenShown_ until
 * viewDidAppear(). Once exit() has set isExiting, later states are ignored.
 */
#include "src/Pages/Login/Captcha/HCaptchaWindowViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Views/UIKit/KitLayout.hpp"
#include "src/Views/UIKit/VTLoadingToastView.hpp"
#include "src/foundation/ViewAnimationHelpers.hpp"

#include <utility>
#include <vector>

namespace {
constexpr double fadeDuration = 0.24;
}  // namespace

HCaptchaWindowViewController::HCaptchaWindowViewController()
    : mask(UIKit::UIView::make()),
      contentContainerView(UIKit::UIView::make()),
      webviewContainerView(UIKit::UIView::make()) {}

// Built on first use and then kept, so returning to a state shows the same card again.
const std::shared_ptr<VTLoadingToastView>& HCaptchaWindowViewController::initalizingView() {
    if (!initalizingView_) initalizingView_ = makeLoadingView("hcaptchaInitializing");
    return initalizingView_;
}

const std::shared_ptr<VTLoadingToastView>& HCaptchaWindowViewController::expiredView() {
    if (!expiredView_) expiredView_ = makeLoadingView("hcaptchaRefreshing");
    return expiredView_;
}

std::shared_ptr<VTLoadingToastView> HCaptchaWindowViewController::makeLoadingView(const char* key) {
    auto view = std::make_shared<VTLoadingToastView>();
    view->content = Foundation::localizedString(key);
    view->updateContent();
    return view;
}

void HCaptchaWindowViewController::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    setUpMask();
    auto& root = *view();
    // Lets taps on a card or beside it reach the mask beneath.
    contentContainerView->setUserInteractionEnabled(false);
    root.addSubview(contentContainerView);
    pinEdges(*contentContainerView, root);
    root.addSubview(webviewContainerView);
    pinEdges(*webviewContainerView, root);
    apply(state);
}

void HCaptchaWindowViewController::setUpMask() {
    auto& root = *view();
    root.addSubview(mask);
    pinEdges(*mask, root);
    // The mask holds the recognizer and this controller holds the mask, so a strong pointer would
    // form a cycle.
    const std::weak_ptr<HCaptchaWindowViewController> weak =
        std::static_pointer_cast<HCaptchaWindowViewController>(shared_from_this());
    mask->addGestureRecognizer(UIKit::UITapGestureRecognizer::make([weak](auto&) {
        if (const auto self = weak.lock()) self->exit();
    }));
    mask->setBackgroundColor(UIKit::UIColor(0, 0, 0, 0.36));
    mask->setAlpha(0);
    animateWhenShown([mask = mask] {
        UIKit::UIView::animate(fadeDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut, alphaToOne(mask));
    });
}

void HCaptchaWindowViewController::viewDidAppear(bool animated) {
    UIKit::UIViewController::viewDidAppear(animated);
    // The list is emptied before the loop, so each start runs once even if the view appears again,
    // and one added meanwhile does not disturb the iteration.
    for (auto& start : std::exchange(startsWhenShown_, {})) start();
}

void HCaptchaWindowViewController::animateWhenShown(std::function<void()> start) {
    // The view loads before the window takes it; a fade set up then would not be seen.
    if (view()->window())
        start();
    else
        startsWhenShown_.push_back(std::move(start));
}

void HCaptchaWindowViewController::apply(State next) {
    if (isExiting) return;
    // Iterates over a copy, because removing a card changes the container's own list.
    for (const auto& card : std::vector(contentContainerView->subviews())) card->removeFromSuperview();
    std::shared_ptr<VTLoadingToastView> card;
    switch (next) {
        case State::initializingChallenge:
            card = initalizingView();
            break;
        case State::challengeExpired:
            card = expiredView();
            break;
        case State::challengeShown:
        case State::userClose:
            break;
    }
    // Set before the early return below, since the states without a card need it too.
    webviewContainerView->setUserInteractionEnabled(next == State::challengeShown);
    if (!card) return;
    auto& container = *contentContainerView;
    container.addSubview(card);
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        card->centerXAnchor().constraintEqualTo(container.centerXAnchor()),
        card->centerYAnchor().constraintEqualTo(container.centerYAnchor()),
    });
    // The card starts transparent and at 1.1 times its size, then settles to its normal look as it
    // fades in.
    card->setAlpha(0);
    card->setTransform(UIKit::CGAffineTransform::scale(1.1, 1.1));
    animateWhenShown([card] {
        UIKit::UIView::animate(fadeDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut,
                               [card] { resetAlphaAndTransform(*card); });
    });
}

void HCaptchaWindowViewController::exit() {
    // Both a tap on the mask and the end of a challenge lead here; the flag keeps onExit and
    // onExited from running twice.
    if (isExiting) return;
    isExiting = true;
    webviewContainerView->setUserInteractionEnabled(false);
    // The widget's last picture stays while the widget itself goes.
    auto& root = *view();
    // The picture has to be taken before the container turns transparent and before onExit stops
    // the widget, or there would be nothing left to show during the fade.
    auto picture = UIKit::UIImageView::make(Render::Snapshot::ofView(*webviewContainerView));
    picture->setFrame(webviewContainerView->frame());
    root.addSubview(picture);
    lastPicture_ = picture;
    webviewContainerView->setAlpha(0);
    if (onExit) onExit();
    // The getters build a card that was never shown; fading it changes nothing on screen.
    for (const auto& view : {std::static_pointer_cast<UIKit::UIView>(initalizingView()),
                             std::static_pointer_cast<UIKit::UIView>(expiredView()),
                             std::static_pointer_cast<UIKit::UIView>(picture)})
        fadeOutCompletion(*view);
    const std::weak_ptr<HCaptchaWindowViewController> weak =
        std::static_pointer_cast<HCaptchaWindowViewController>(shared_from_this());
    // Only the mask's fade reports the end. The pointer is weak, so a controller already gone by
    // then is simply not told.
    fadeOut(*mask, [weak](bool) {
        if (const auto self = weak.lock(); self && self->onExited) self->onExited();
    });
}
