#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/Login/BaseLoginViewController.hpp"
#include "src/Pages/Login/Captcha/CaptchaAccount.hpp"
#include "src/Pages/Login/PasswordLoginViewController.hpp"

#include <memory>
#include <string>

namespace UIKit {
class UILabel;
}
class LoginViewModel;
class VTButton;

// The last step of a forgotten password: the new password twice, checked on the screen, then handed
// with the verified code to the view model's reset. It takes the code-entry screen's place, so
// going back leads to the password screen.
class ChangePasswordViewController final : public BaseLoginViewController {
  public:
    using PasswordInputView = PasswordLoginViewController::PasswordInputView;

    static std::shared_ptr<ChangePasswordViewController> make(std::shared_ptr<LoginViewModel> vm,
                                                              CaptchaManagerTypes::Account account,
                                                              std::string passcode);
    struct Token {};  // make() is the way to create one
    ChangePasswordViewController(Token, std::shared_ptr<LoginViewModel> vm,
                                 CaptchaManagerTypes::Account account, std::string passcode);

    std::string_view className() const override { return "ChangePasswordViewController"; }
    std::optional<VTEvent::Properties::PageName> pageName() const override {
        return VTEvent::Properties::PageName::resetPassword;
    }
    bool isPopGestureEnabled() const override;
    std::shared_ptr<UIKit::UIView> preferredFirstResponder() override;

    void viewDidLoad() override;
    void setupTexts();
    void confirm();

    const CaptchaManagerTypes::Account& account() const { return account_; }
    const std::shared_ptr<UIKit::UILabel>& titleLb() const { return titleLb_; }
    const std::shared_ptr<UIKit::UILabel>& subTitleLb() const { return subTitleLb_; }
    const std::shared_ptr<PasswordInputView>& passwordInput1();
    const std::shared_ptr<PasswordInputView>& passwordInput2();
    const std::shared_ptr<VTButton>& confirmButton();

  private:
    std::shared_ptr<LoginViewModel> vm_;
    CaptchaManagerTypes::Account account_;
    std::string passcode_;
    std::shared_ptr<UIKit::UILabel> titleLb_;
    std::shared_ptr<UIKit::UILabel> subTitleLb_;
    std::shared_ptr<PasswordInputView> passwordInput1_;
    std::shared_ptr<PasswordInputView> passwordInput2_;
    std::shared_ptr<VTButton> confirmButton_;
    Combine::Cancellables cancellables_;
};
