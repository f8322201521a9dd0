#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/Views/BirthdayChooseViewController.hpp"
#include "src/app/Shell/RootViewController.hpp"

#include <memory>
#include <optional>

class AccountContext;
class LoginViewController;

// The birthday step of the login flow, for a signed-in user who must still give a birthday: the
// birthday screen with the service's answer behind its next button. Accepted, the user goes on to
// the chat (or the welcome page); backed out or refused, the account is signed out and the login
// screen shows again. The swipe back never starts on it: leaving it is the step's own decision.
class LoginViewModel::BirthdayVC : public UIKit::UIViewController,
                                   public RootViewController::PopGestureDelegate {
  public:
    using Result = BirthdayChooseViewController::BirthdayChooseResult;

    BirthdayVC(std::shared_ptr<AccountContext> context, const std::shared_ptr<LoginViewController>& delegate);

    std::string_view className() const override { return "LoginViewModel.BirthdayVC"; }
    bool allowsInteractivePop() const override { return false; }
    void viewDidLoad() override;

    // The back action: signs out (on the service without waiting) and returns to the login screen.
    void onBack();
    Concurrency::Task<std::optional<Result>> submitBirthday(int year, int month);
    static void finishAgeVerification(const std::shared_ptr<AccountContext>& context,
                                      UIKit::UIViewController* from);

    const std::shared_ptr<BirthdayChooseViewController>& birthdayChooseViewController();

    bool isBacking = false;
    std::weak_ptr<LoginViewController> delegate;
    const std::shared_ptr<AccountContext> context;

  private:
    std::shared_ptr<BirthdayChooseViewController> birthdayChooseViewController_;
};
