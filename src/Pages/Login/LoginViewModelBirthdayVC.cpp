/*
 * Hosts the birthday picker as a child screen, sends the chosen year and month to the service and
 * turns the answer into the picker's next move. The step ends in one of two ways:
 * finishAgeVerification clears the user's birthday mark and moves to the next screen, while onBack
 * signs the account out and pops to the root. The picker reaches both through callbacks that hold
 * weak references. The account context is held strongly, because both the request and the sign-out
 * need it, and the login screen weakly, because it serves only to find the navigation controller.
 */
#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/Api.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

#include <cmath>

LoginViewModel::BirthdayVC::BirthdayVC(std::shared_ptr<AccountContext> context,
                                       const std::shared_ptr<LoginViewController>& delegate)
    : delegate(delegate), context(std::move(context)) {}

// Builds the picker on the first call and returns the same one afterwards. It uses
// shared_from_this, so the step must already be owned by a shared_ptr, which rules out a call from
// the constructor.
const std::shared_ptr<BirthdayChooseViewController>&
LoginViewModel::BirthdayVC::birthdayChooseViewController() {
    if (birthdayChooseViewController_) return birthdayChooseViewController_;
    // The step owns the picker, so a strong reference kept by one of its callbacks would form a
    // cycle and neither would be freed.
    const std::weak_ptr<BirthdayVC> weak = std::static_pointer_cast<BirthdayVC>(shared_from_this());
    const std::weak_ptr<LoginViewController> login = delegate;
    const std::weak_ptr<AccountContext> account = context;
    birthdayChooseViewController_ = std::make_shared<BirthdayChooseViewController>(
        [account, login] {
            // This callback bypasses the step and works from the account and the login screen
            // alone. Without the account nothing happens; without the screen the user is still
            // updated but no screen changes.
            const auto c = account.lock();
            const auto screen = login.lock();
            if (c) finishAgeVerification(c, screen.get());
        },
        [weak] {
            if (const auto self = weak.lock()) self->onBack();
        },
        [weak](int year, int month) -> Concurrency::Task<std::optional<Result>> {
            const auto self = weak.lock();
            // With the step gone there is nothing to submit for, and the picker gets the same
            // empty answer as after a failed request.
            if (!self) co_return std::nullopt;
            auto submit = self->submitBirthday(year, month);
            co_return co_await std::move(submit);
        });
    return birthdayChooseViewController_;
}

void LoginViewModel::BirthdayVC::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    const std::weak_ptr<BirthdayVC> weak = std::static_pointer_cast<BirthdayVC>(shared_from_this());
    navigationItem().setLeftBarButtonItem(BaseLoginViewController::makeBackItem([weak] {
        if (const auto self = weak.lock()) self->onBack();
    }));
    const auto& picker = birthdayChooseViewController();
    // UIKit's containment order: addChild comes before the child's view is inserted, and
    // didMoveToParent after it is in place.
    addChild(picker);
    auto& root = *view();
    const auto& content = picker->view();
    root.addSubview(content);
    // Left on, the constraints made from the autoresizing mask would conflict with the four edge
    // constraints below.
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        content->topAnchor().constraintEqualTo(root.topAnchor()),
        content->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        content->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        content->bottomAnchor().constraintEqualTo(root.bottomAnchor()),
    });
    picker->didMoveToParent(this);
    VTEvent::trackPageShow(VTEvent::Properties::PageName::ageVerification);
}

// Gives ok, reject, or nothing when the request failed or the code is not handled here; in the
// last two cases the toast has already been dealt with.
Concurrency::Task<std::optional<LoginViewModel::BirthdayVC::Result>>
LoginViewModel::BirthdayVC::submitBirthday(int year, int month) {
    const double startedAt = Concurrency::currentMediaTime();
    // The step may go while the answer is on its way; the request keeps what it needs.
    const auto api = context->api;
    auto send = api->setBirthday(year, month);
    const auto result = co_await std::move(send);
    // Whole milliseconds, rounded down: an answer after 0.2507 s is tracked as 250.
    const auto elapsed =
        static_cast<std::int64_t>(std::floor((Concurrency::currentMediaTime() - startedAt) * 1000));
    if (!result) {
        result.error().showDefaultToast(false);
        VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::setBirthday, false, elapsed);
        co_return std::nullopt;
    }
    const auto code = result->bizCode;
    // Only 0 is tracked as a success, so a refusal (1 or 2) counts as a failed request although
    // the picker gets a definite answer.
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::setBirthday, code == 0, elapsed);
    if (code == 0) co_return Result::ok;
    if (code == 1 || code == 2) co_return Result::reject;
    UnexpectedBizCodeToast::scheduleExistingCodeToast(code, result->traceId);
    co_return std::nullopt;
}

void LoginViewModel::BirthdayVC::finishAgeVerification(const std::shared_ptr<AccountContext>& context,
                                                       UIKit::UIViewController* from) {
    // A copy is changed and handed back through setUser; changing the copy alone would leave the
    // context's user as it was.
    auto user = context->user();
    user.needBirthday = false;
    context->setUser(std::move(user));
    auto* navigation = from ? from->navigationController() : nullptr;
    if (navigation) LoginViewModel::showChatOrWelcome(*navigation);
}

void LoginViewModel::BirthdayVC::onBack() {
    // Both the navigation bar's back item and the picker's callback lead here. The mark is not
    // cleared in this file, so a second tap cannot start another logout or pop.
    if (isBacking) return;
    isBacking = true;
    // The service forgets the session when it can; locally the account goes at once.
    const auto api = context->api;
    (void)Concurrency::spawnOnMainActor([api]() -> Concurrency::Task<void> {
        auto out = api->logout();
        (void)co_await std::move(out);
    });
    // The task above holds its own reference to the api, so its request does not depend on the
    // context outliving this call.
    AccountManager::shared().logout(context.get());
    if (const auto login = delegate.lock()) {
        if (auto* navigation = login->navigationController()) navigation->popToRootViewController(true);
    }
}
