#pragma once

#include "src/Pages/Login/Captcha/CaptchaAccount.hpp"
#include "src/Pages/Login/ViewModel/PasscodeVerifyUsage.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/network/AppModels/Request/PassCodeScenario.hpp"

#include <functional>
#include <memory>
#include <optional>

class CaptchaManager;
class PlaceholderTextField;
namespace UIKit {
class UITextField;
}
class VTButton;

// The code row: the code field, a separator and the send button, whose title counts down the resend
// cool-down of the followed account's code. Sending passes the captcha first. A touch on the row off the button focuses the
// field.
class PassCodeInputView final : public AutoStackLayout {
  public:
    using AccountProvider = std::function<std::optional<CaptchaManagerTypes::Account>()>;
    using UsageProvider = std::function<std::optional<PasscodeVerifyTypes::Usage>()>;

    static std::shared_ptr<PassCodeInputView> make(AccountProvider onGetAccount, UsageProvider onGetUsage,
                                                   CaptchaManagerTypes::PassCodeScenario scenario,
                                                   VTEvent::Properties::PageName pageName,
                                                   CaptchaManager& captcha);
    struct Token {};  // make() is the way to create one
    PassCodeInputView(Token, AccountProvider onGetAccount, UsageProvider onGetUsage,
                      CaptchaManagerTypes::PassCodeScenario scenario, VTEvent::Properties::PageName pageName,
                      CaptchaManager& captcha);

    std::string_view className() const override { return "PassCodeInputView"; }

    const std::shared_ptr<PlaceholderTextField>& textView() const { return textView_; }
    const std::shared_ptr<VTButton>& sendCodeButton() const { return sendCodeButton_; }
    CaptchaManagerTypes::PassCodeScenario scenario() const { return scenario_; }
    VTEvent::Properties::PageName pageName() const { return pageName_; }

    // The send button's action.
    void sendCode();
    // The field of the account the code goes to: the button counts down only a cool-down of that
    // account's code (none followed: the old-number step, whose number the ticket names).
    void followAccount(const std::shared_ptr<UIKit::UITextField>& field);

    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

  private:
    void build();
    // The send button's countdown and state for the followed account, anew.
    void refreshSendButton();

    std::shared_ptr<PlaceholderTextField> textView_;
    AccountProvider onGetAccount_;
    UsageProvider onGetUsage_;
    CaptchaManagerTypes::PassCodeScenario scenario_;
    VTEvent::Properties::PageName pageName_;
    CaptchaManager& captcha_;
    std::shared_ptr<VTButton> sendCodeButton_;
    std::weak_ptr<UIKit::UITextField> accountField_;
    CurrentValuePublished<std::optional<std::int64_t>> shownRemaining_{std::nullopt};
};
