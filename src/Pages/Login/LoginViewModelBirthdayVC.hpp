#pragma once

#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/PlaceholderViewController.hpp"
#include "src/app/Shell/RootViewController.hpp"

#include <memory>

class AccountContext;
class LoginViewController;

// The birthday step of the login flow, for a signed-in user who must still give a birthday. The
// swipe back never starts on it: leaving it is the step's own decision.
class LoginViewModel::BirthdayVC : public PlaceholderViewController, public RootViewController::PopGestureDelegate {
  public:
    BirthdayVC(std::shared_ptr<AccountContext> context, const std::shared_ptr<LoginViewController>& delegate);

    std::string_view className() const override { return "LoginViewModel.BirthdayVC"; }
    bool allowsInteractivePop() const override { return false; }

    bool isBacking = false;
    std::weak_ptr<LoginViewController> delegate;
    const std::shared_ptr<AccountContext> context;
};
