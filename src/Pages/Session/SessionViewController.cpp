#include "src/Pages/Session/SessionViewController.hpp"

#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/app/Account/AccountManager.hpp"

SessionViewController::SessionViewController()
    : PlaceholderViewController("Conversations", "Your conversations appear here.") {}

void SessionViewController::viewDidLoad() {
    PlaceholderViewController::viewDidLoad();
    const std::weak_ptr<UIKit::UIViewController> weak = shared_from_this();
    // The subscriber that comes while signed out is told at once: only later sign-outs count.
    auto subscribing = std::make_shared<bool>(true);
    AccountManager::shared()
        .logoutPublisher()
        .sink([weak, subscribing](const AccountManager::ContextRef&) {
            if (*subscribing) return;
            const auto self = weak.lock();
            if (!self) return;
            if (auto* navigation = self->navigationController()) {
                navigation->setViewControllers({std::make_shared<LoginViewController>(false)}, true);
            }
        })
        .store(cancels_);
    *subscribing = false;
}
