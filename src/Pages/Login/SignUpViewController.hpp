#pragma once

#include "src/Pages/Login/BaseLoginViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewController.hpp"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIColor;
class UIScrollView;
}  // namespace UIKit
class AccountInputView;
class CaptchaManager;
class LoginViewModel;
class PassCodeInputView;
class VTButton;

// Creates an account from an e-mail address, a password typed twice and the code sent to the
// address. Each entry is checked on the screen, in order, before the view model's sign-up. The
// fields stay editable while it runs; the button, the back item and the swipe back do not.
class SignUpViewController final : public BaseLoginViewController {
  public:
    using PasswordInputView = PasswordLoginViewController::PasswordInputView;

    // The code goes out through `captcha`, the process-wide sender when none is given.
    static std::shared_ptr<SignUpViewController> make(std::shared_ptr<LoginViewModel> vm,
                                                      CaptchaManager* captcha = nullptr);
    struct Token {};  // make() is the way to create one
    SignUpViewController(Token, std::shared_ptr<LoginViewModel> vm, CaptchaManager& captcha);

    std::string_view className() const override { return "SignUpViewController"; }
    std::optional<VTEvent::Properties::PageName> pageName() const override {
        return VTEvent::Properties::PageName::register_;
    }
    bool isPopGestureEnabled() const override;
    std::shared_ptr<UIKit::UIView> preferredFirstResponder() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void signUp();
    std::optional<std::string> validatedEmail();
    std::optional<std::string> validatedPasswords();
    std::optional<std::string> validatedPasscode();

    const std::shared_ptr<AccountInputView>& emailInput() const { return emailInput_; }
    const std::shared_ptr<PasswordInputView>& passwordInput1() const { return passwordInput1_; }
    const std::shared_ptr<PasswordInputView>& passwordInput2() const { return passwordInput2_; }
    const std::shared_ptr<PassCodeInputView>& passcodeInput();
    const std::shared_ptr<VTButton>& signUpButton() const { return signUpButton_; }
    const std::shared_ptr<UIKit::UIScrollView>& scrollView() const { return scrollView_; }

  private:
    std::shared_ptr<LoginViewModel> vm_;
    CaptchaManager& captcha_;
    std::shared_ptr<AccountInputView> emailInput_;
    std::shared_ptr<PasswordInputView> passwordInput1_;
    std::shared_ptr<PasswordInputView> passwordInput2_;
    std::shared_ptr<PassCodeInputView> passcodeInput_;
    std::shared_ptr<VTButton> signUpButton_;
    std::shared_ptr<UIKit::UIScrollView> scrollView_;
};
