#include "src/Pages/Session/SessionViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/network/Api.hpp"

namespace {

// Until the profile screen exists, the placeholder offers its sign-out: the service's session ends,
// then the account, whatever the request's answer.
void signOutFromPlaceholder() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return;
    Concurrency::spawnOnMainActor([context]() -> Concurrency::Task<void> {
        if (context->api) {
            auto request = context->api->logout();
            (void)co_await std::move(request);
        }
        AccountManager::shared().logout(context.get());
    });
}

}  // namespace

SessionViewController::SessionViewController()
    : PlaceholderViewController(
          "Conversations", "Your conversations appear here.",
          Action{Foundation::localizedString("profileLogout"), signOutFromPlaceholder}) {}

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
                navigation->setViewControllers({LoginViewController::make(false)}, true);
            }
        })
        .store(cancels_);
    *subscribing = false;
}
