/*
 * Chooses the first screen from the account and the welcome flag, then handles what later changes
 * the navigation: the swipe back, a logout and the end of the welcome page. make() wires the
 * callbacks through weak pointers, since the controller stores several of them and would otherwise
 * own itself. A swipe has to pass shouldReceiveTouch and gestureRecognizerShouldBegin before
 * handlePopGesture decides on the pop.
 */
#include "src/app/Shell/RootViewController.hpp"

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Pages/Welcome/WelcomeViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/storage/APPKVStorage.hpp"

std::shared_ptr<RootViewController> RootViewController::make(UIKit::UIUserInterfaceStyle style) {
    // The welcome page's action reaches the controller that does not exist yet.
    auto welcomeTarget = std::make_shared<std::weak_ptr<RootViewController>>();
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    std::shared_ptr<UIKit::UIViewController> rootScreen;
    std::shared_ptr<UIKit::UIViewController> birthdayStep;
    // The order of the checks matters: without an account the login screen wins even if the
    // welcome page was already shown, and a missing birthday comes before the welcome page. An
    // unset needBirthday counts as false.
    if (!context) {
        rootScreen = LoginViewController::make(true);
    } else if (context->user().needBirthday.value_or(false)) {
        auto login = LoginViewController::make(false);
        // Kept aside until the controller exists, then pushed over the login screen without
        // animation.
        birthdayStep = std::make_shared<LoginViewModel::BirthdayVC>(context, login);
        rootScreen = login;
    } else if (APPKVStorage::shared().appWelcomeShowed()) {
        rootScreen = SessionViewController::make();
    } else {
        rootScreen = std::make_shared<WelcomeViewController>([welcomeTarget] {
            if (const auto root = welcomeTarget->lock()) root->finishWelcome();
        });
    }

    auto controller = std::make_shared<RootViewController>(Token{}, rootScreen, style);
    *welcomeTarget = controller;
    const std::weak_ptr<RootViewController> weak = controller;
    controller->goToChat_ = [weak] {
        // Replaces the whole stack, so the swipe back cannot return to the welcome page.
        if (const auto root = weak.lock()) root->setViewControllers({SessionViewController::make()}, true);
    };
    controller->popGesture_ =
        UIKit::UIPanGestureRecognizer::make([weak](UIKit::UIGestureRecognizer& recognizer) {
            if (const auto root = weak.lock())
                root->handlePopGesture(static_cast<UIKit::UIPanGestureRecognizer&>(recognizer));
        });
    controller->popGesture_->delegate = controller;
    controller->popGesture_->setEnabled(true);
    controller->delegate = controller;
    if (birthdayStep) controller->pushViewController(birthdayStep, false);
    AccountManager::shared()
        .logoutPublisher()
        .sink([weak](const AccountManager::ContextRef&) {
            // Closes what is presented over the controller; the stack itself is not changed here.
            if (const auto root = weak.lock()) root->dismiss(true);
        })
        .store(controller->cancels_);
    return controller;
}

RootViewController::RootViewController(Token, const std::shared_ptr<UIKit::UIViewController>& rootScreen,
                                       UIKit::UIUserInterfaceStyle style)
    : UIKit::UINavigationController(rootScreen) {
    setOverrideUserInterfaceStyle(style);
}

void RootViewController::viewDidLoad() {
    UIKit::UINavigationController::viewDidLoad();
    // The style passed to make() holds only until the view loads; from here on the controller
    // inherits its style again.
    setOverrideUserInterfaceStyle(UIKit::UIUserInterfaceStyle::unspecified);
    // The gesture is attached only here, so the view must not load before make() has set
    // popGesture_.
    if (popGesture_) view()->addGestureRecognizer(popGesture_);
}

bool RootViewController::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer&) {
    // With a single screen there is nothing to pop. A top screen that does not implement
    // PopGestureDelegate allows the swipe.
    if (viewControllers().size() < 2) return false;
    if (const auto* top = dynamic_cast<const PopGestureDelegate*>(topViewController().get())) {
        return top->allowsInteractivePop();
    }
    return true;
}

bool RootViewController::shouldReceiveTouch(UIKit::UIGestureRecognizer&, const UIKit::UITouch& touch) {
    // The limit is inclusive: a touch at x = 24 is taken, one at 25 is not.
    return touch.locationInView(viewIfLoaded().get()).x <= popEdgeWidth;
}

void RootViewController::handlePopGesture(UIKit::UIPanGestureRecognizer& recognizer) {
    // The pop is decided once, when the finger lifts, and a cancelled gesture changes nothing. A
    // travel of 80 to the right pops, 79 does not.
    if (recognizer.state() != UIKit::UIGestureRecognizerState::ended) return;
    if (recognizer.translationInView(viewIfLoaded().get()).x >= popMinimumTravel) popViewController(true);
}

void RootViewController::finishWelcome() {
    auto& storage = APPKVStorage::shared();
    // Sent before the write, so observers are told while the old value still stands.
    storage.objectWillChange().send();
    storage.setAppWelcomeShowed(true);
    if (goToChat_) goToChat_();
}
