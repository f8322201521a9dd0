#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"

#include "src/Pages/Login/LoginViewController.hpp"

LoginViewModel::BirthdayVC::BirthdayVC(std::shared_ptr<AccountContext> context,
                                       const std::shared_ptr<LoginViewController>& delegate)
    : PlaceholderViewController("Your birthday", "Confirm your date of birth to go on."),
      delegate(delegate),
      context(std::move(context)) {}
