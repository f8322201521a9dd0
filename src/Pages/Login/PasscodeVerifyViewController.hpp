/*
 * Declares a screen controller shared by several code-entry flows, which are told apart by one
 * Usage value. The static functions turn that value into a captcha scenario and a page name, and
 * the check functions return either the accepted input or an InputError with the checker that
 * refused it. The accessors for the two inputs and the button are non-const, unlike those for the
 * labels, so they can't be called through a const controller.
 */
#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/Pages/Login/BaseLoginViewController.hpp"
#include "src/Pages/Login/Validation/AccountChecker.hpp"
#include "src/Pages/Login/Validation/PassCodeChecker.hpp"
#include "src/Pages/Login/ViewModel/PasscodeVerifyCoordinator.hpp"
#include "src/network/AppModels/Request/PassCodeScenario.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace UIKit {
class UILabel;
}
class AccountInputView;
class CaptchaManager;
class PassCodeInputView;
class VTButton;

// The screen on which the user gives a phone number or an e-mail address, asks for a code, types it
// and confirms it: for an SMS sign-in, a forgotten password, a phone binding or a number change. It
// sends the code through the captcha manager and hands the check to its coordinator.
class PasscodeVerifyViewController final : public BaseLoginViewController {
  public:
    using Usage = PasscodeVerifyTypes::Usage;

    // A failed check, with the checker that failed.
    struct InputError {
        // Nothing in the type ties a kind to one of the two checkers in the variant, so the code
        // that builds an InputError must keep them in step.
        enum class Kind { invalidMobile, invalidEmail, automaticTypeCheckFailed, invalidPasscode };
        Kind kind;
        std::variant<AccountChecker, PassCodeChecker> checker;
        std::string message() const;
    };

    // captcha may be null here, but the constructor takes a reference, so make() has to settle on
    // a real manager before it constructs.
    static std::shared_ptr<PasscodeVerifyViewController> make(
        std::shared_ptr<PasscodeVerifyCoordinator> coordinator, Usage usage, RegionManager::Region region,
        CaptchaManager* captcha = nullptr);
    struct Token {};  // make() is the way to create one
    PasscodeVerifyViewController(Token, std::shared_ptr<PasscodeVerifyCoordinator> coordinator, Usage usage,
                                 RegionManager::Region region, CaptchaManager& captcha);

    std::string_view className() const override { return "PasscodeVerifyViewController"; }

    std::optional<VTEvent::Properties::PageName> pageName() const override { return pageName_; }
    bool isPopGestureEnabled() const override;
    std::shared_ptr<UIKit::UIView> preferredFirstResponder() override;
    void goBack() override;
    void viewDidLoad() override;

    const Usage& usage() const { return usage_; }
    RegionManager::Region region() const { return region_; }
    const std::shared_ptr<UIKit::UILabel>& titleLb() const { return titleLb_; }
    const std::shared_ptr<UIKit::UILabel>& subTitleLb() const { return subTitleLb_; }
    const std::shared_ptr<UIKit::UILabel>& currentMobileLabel() const { return currentMobileLabel_; }
    const std::shared_ptr<AccountInputView>& accountInput();
    const std::shared_ptr<PassCodeInputView>& passCodeInput();
    const std::shared_ptr<VTButton>& confirmButton();

    void setTitle(const std::string& text);
    void setSubtitle(const std::string& text);
    void setConfirmTitle(const std::string& text);
    void confirm();

    // Test the result before reading it: on a failed check value() throws, and dereferencing is
    // undefined behaviour.
    std::expected<CaptchaManagerTypes::Account, InputError> checkMobile();
    std::expected<CaptchaManagerTypes::Account, InputError> checkAccountAutomatically();
    std::expected<std::string, InputError> checkPasscode();

    // Static, so the mapping depends on the usage alone and can be asked for without a controller.
    static CaptchaManagerTypes::PassCodeScenario scenario(const Usage& usage);
    static VTEvent::Properties::PageName pageName(const Usage& usage);

  private:
    bool usesEitherKind() const;
    std::optional<CaptchaManagerTypes::Account> currentAccount();

    Usage usage_;
    RegionManager::Region region_;
    // Members are initialised in declaration order, so an initialiser here may read usage_, but
    // not the reverse.
    VTEvent::Properties::PageName pageName_;
    std::shared_ptr<PasscodeVerifyCoordinator> coordinator_;
    // Held by reference and not owned, so the manager must outlive the screen.
    CaptchaManager& captcha_;
    std::shared_ptr<UIKit::UILabel> titleLb_;
    std::shared_ptr<UIKit::UILabel> subTitleLb_;
    std::shared_ptr<UIKit::UILabel> currentMobileLabel_;
    Combine::Cancellables cancellables_;
    std::shared_ptr<UIKit::UIView> contentView_;
    std::vector<UIKit::NSLayoutConstraintPtr> contentConstraints_;
    std::shared_ptr<AccountInputView> accountInput_;
    std::shared_ptr<PassCodeInputView> passCodeInput_;
    std::shared_ptr<VTButton> confirmButton_;
};
