#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/Login/BaseLoginViewController.hpp"
#include "src/network/RegionManager.hpp"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIImageView;
}
class AccountInputView;
class LoginViewModel;
class VTButton;
class VTDynamicTextLabel;

// Sign-in with an account and a password: a mobile number in mainland China, a number or an e-mail
// address elsewhere. It checks both fields, then hands them to the view model. The forgot-password
// entry opens the code-entry screen and keeps the typed password for the way back.
class PasswordLoginViewController final : public BaseLoginViewController {
  public:
    class PasswordInputView;

    static std::shared_ptr<PasswordLoginViewController> make(std::shared_ptr<LoginViewModel> vm,
                                                             RegionManager::Region region);
    struct Token {};  // make() is the way to create one
    PasswordLoginViewController(Token, std::shared_ptr<LoginViewModel> vm, RegionManager::Region region);

    std::string_view className() const override { return "PasswordLoginViewController"; }
    std::optional<VTEvent::Properties::PageName> pageName() const override {
        return VTEvent::Properties::PageName::passwordLogin;
    }
    bool isPopGestureEnabled() const override;
    std::shared_ptr<UIKit::UIView> preferredFirstResponder() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void login();
    void forgotPassword(const std::string& account);
    std::optional<std::string> validatedPassword();
    std::shared_ptr<UIKit::UIImageView> makeForgotPasswordViewSnapshot();

    const std::shared_ptr<VTDynamicTextLabel>& titleLb() const { return titleLb_; }
    const std::shared_ptr<AccountInputView>& accountInput();
    const std::shared_ptr<PasswordInputView>& passwordInputView();
    const std::shared_ptr<VTButton>& forgotButton();
    const std::shared_ptr<VTButton>& loginButton();
    RegionManager::Region region() const { return region_; }
    const std::shared_ptr<UIKit::UIImageView>& forgotPasswordViewSnapshot() const {
        return forgotPasswordViewSnapshot_;
    }

  private:
    std::shared_ptr<VTDynamicTextLabel> titleLb_;
    Combine::Cancellables cancellables_;
    std::shared_ptr<AccountInputView> accountInput_;
    std::shared_ptr<PasswordInputView> passwordInputView_;
    std::shared_ptr<VTButton> forgotButton_;
    std::shared_ptr<VTButton> loginButton_;
    RegionManager::Region region_;
    std::shared_ptr<LoginViewModel> vm_;
    std::optional<std::string> cachedPassword_;
    std::shared_ptr<UIKit::UIImageView> forgotPasswordViewSnapshot_;
};
