#pragma once

#include "src/Pages/Login/BaseLoginViewController.hpp"

// The login screen's place in the app: the root screen without an account (the guest form) and
// after a sign-out. It stands in for the sign-in screens until they are built.
class LoginViewController : public BaseLoginViewController {
  public:
    explicit LoginViewController(bool isGuestLogin);

    std::string_view className() const override { return "LoginViewController"; }
    bool isGuestLogin() const { return isGuestLogin_; }

  private:
    bool isGuestLogin_;
};
