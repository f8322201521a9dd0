/*
 * Builds a row that takes a verification code and requests one, with the captcha manager deciding
 * when a request is allowed. Changes in the manager or in the followed account field lead to
 * refreshSendButton(), which asks for the state of the current target and updates the button; the
 * title follows shownRemaining_. A tap runs sendCode(), which reads the providers on the main path
 * and leaves the captcha and the request to a spawned task.
 */
#include "src/Pages/Login/Views/PassCodeInputView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextField.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/LoginEditing.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace {

// One dynamic colour is built on first use and shared by all titles; it resolves for the
// appearance it is drawn in.
const UIKit::UIColor& sendCodeTitleColor() {
    static const UIKit::UIColor color =
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0x426EFE), UIKit::UIColor::fromHex(0xFFFFFF));
    return color;
}

// The test is for presence, not for value: a remaining of 0 still gives the resend text, and just
// nullopt gives the plain send title.
UIKit::NSAttributedString sendCodeTitle(const std::optional<std::int64_t>& remaining) {
    UIKit::NSAttributes attributes;
    attributes.font = UIKit::UIFont::systemFont(16);
    attributes.foregroundColor = sendCodeTitleColor();
    const std::string text = remaining ? LocalizedFormat::resendVerificationCodeText(*remaining)
                                       : Foundation::localizedString("signInSendCodeButton");
    return UIKit::NSAttributedString(text, attributes);
}

}  // namespace

std::shared_ptr<PassCodeInputView> PassCodeInputView::make(AccountProvider onGetAccount,
                                                           UsageProvider onGetUsage,
                                                           CaptchaManagerTypes::PassCodeScenario scenario,
                                                           VTEvent::Properties::PageName pageName,
                                                           CaptchaManager& captcha) {
    auto view = std::make_shared<PassCodeInputView>(Token{}, std::move(onGetAccount), std::move(onGetUsage),
                                                    scenario, pageName, captcha);
    // build() calls shared_from_this(), which needs the shared_ptr made above, so it cannot run
    // from the constructor.
    view->build();
    return view;
}

PassCodeInputView::PassCodeInputView(Token, AccountProvider onGetAccount, UsageProvider onGetUsage,
                                     CaptchaManagerTypes::PassCodeScenario scenario,
                                     VTEvent::Properties::PageName pageName, CaptchaManager& captcha)
    : AutoStackLayout(Direction::horizontal),
      textView_(PlaceholderTextField::make(Foundation::localizedString("verificationCodePlaceholder"), 16)),
      onGetAccount_(std::move(onGetAccount)),
      onGetUsage_(std::move(onGetUsage)),
      scenario_(scenario),
      pageName_(pageName),
      captcha_(captcha) {
    textView_->traits.keyboardType = UIKit::UIKeyboardType::numberPad;
    textView_->traits.textContentType = UIKit::UITextContentType::oneTimeCode;
}

void PassCodeInputView::build() {
    const std::weak_ptr<PassCodeInputView> weak =
        std::static_pointer_cast<PassCodeInputView>(shared_from_this());
    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    // The spoken label keeps the send wording while the visible title counts down.
    button->accessibilityLabel = Foundation::localizedString("signInSendCodeButton");
    // The title is driven by shownRemaining_, so writing that value is enough to change it.
    auto titles = shownRemaining_.publisher().map(sendCodeTitle);
    auto config = std::make_shared<VTButton::TitleConfig>(titles);
    config->inset = UIKit::UIEdgeInsets{0, 20, 0, 20};
    auto& label = *config->titleLb();
    // The label ignores touches so that they land on the button around it.
    label.setUserInteractionEnabled(false);
    label.setNumberOfLines(1);
    label.setTextAlignment(UIKit::NSTextAlignment::center);
    // Just below required: the button spans the row's fixed height, which a required hugging of
    // the one-line title would contradict (and which of the two gave way would be left to chance).
    label.setContentHuggingPriority(999, UIKit::UILayoutConstraintAxis::vertical);
    // Required horizontally, so a long countdown title keeps its full width and the code field
    // gives up the space.
    label.setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    button->apply(config);
    button->setOnTap([weak] {
        if (const auto self = weak.lock()) self->sendCode();
    });
    // Stored before subscribing, so a change delivered during the subscription would already find
    // the button to update.
    sendCodeButton_ = button;
    captcha_.sendButtonChanges()
        .sink([weak](Combine::Void) {
            if (const auto self = weak.lock()) self->refreshSendButton();
        })
        .store(cancels);

    auto separator = UIKit::UIView::make();
    separator->setBackgroundColor(Palette::divider());
    separator->layer()->cornerRadius = 0.5;

    addPadding(16).addStackSubview(textView_);
    addPadding(16).addStackSubview(separator).setLastSubviewSize({1, 20});
    // A zero inset across the axis stretches the button over the row's full height, giving it a
    // larger touch area than its title.
    addStackSubview(sendCodeButton_).insetLastSubviewAcrossAxis(0).pinLastSubviewToEnd();
}

void PassCodeInputView::followAccount(const std::shared_ptr<UIKit::UITextField>& field) {
    // Held weakly: the row does not keep the account field alive. A null field clears the link and
    // returns without a refresh.
    accountField_ = field;
    if (!field) return;
    const std::weak_ptr<PassCodeInputView> weak =
        std::static_pointer_cast<PassCodeInputView>(shared_from_this());
    field->addAction(
        [weak](UIKit::UIControl&) {
            if (const auto self = weak.lock()) self->refreshSendButton();
        },
        UIKit::UIControlEvents::editingChanged);
    // Applies the state for text already in the field, before the first edit.
    refreshSendButton();
}

// With no followed field, or one already destroyed, the target is worked out from empty text and
// the usage alone.
void PassCodeInputView::refreshSendButton() {
    const auto field = accountField_.lock();
    const auto usage = onGetUsage_ ? onGetUsage_() : std::nullopt;
    const auto state = captcha_.sendButtonState(CaptchaManager::targetOf(field ? field->text() : "", usage));
    // An unchanged count is not published again, which spares rebuilding the same title.
    if (shownRemaining_.wrappedValue() != state.remaining) shownRemaining_ = state.remaining;
    if (sendCodeButton_) sendCodeButton_->setEnabled(state.enabled);
}

// Touches outside the row stay unhandled, and those on the button or its subviews stay with the
// button. The rest go to the code field, for example one on the separator. Once the field is being
// edited, the normal result stands.
std::shared_ptr<UIKit::UIView> PassCodeInputView::hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) {
    auto found = AutoStackLayout::hitTest(point, event);
    if (!found || textView_->isFirstResponder()) return found;
    if (found.get() == sendCodeButton_.get() || found->isDescendant(*sendCodeButton_)) return found;
    return textView_;
}

// An account from the provider takes the first path, whatever the usage. Without one, just the
// old-number usage sends; any other case ends with no request.
void PassCodeInputView::sendCode() {
    // Anything but dark, an unspecified style included, counts as light.
    const auto theme = traitCollection().userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark
                           ? UIKit::UIUserInterfaceStyle::dark
                           : UIKit::UIUserInterfaceStyle::light;
    // The usage is read before editing ends and the account after it. Both are then passed on by
    // value, so later typing cannot change a request under way.
    std::optional<PasscodeVerifyTypes::Usage> usage;
    if (onGetUsage_) usage = onGetUsage_();
    LoginEditing::endEditingApplicationWide();
    const auto account = onGetAccount_ ? onGetAccount_() : std::nullopt;
    using Button = VTEvent::Properties::LoginButtonName;
    if (account) {
        if (account->isEmail()) {
            VTEvent::trackLoginButtonClick(Button::sendEmailOtp, pageName_);
        } else {
            VTEvent::trackLoginButtonClick(Button::sendSmsOtp, pageName_);
            VTEvent::trackSmsCodeButtonClick(pageName_);
        }
        // The task captures the manager and plain values, not the row, so it can go on after the
        // row is gone. The manager must outlive it.
        CaptchaManager* captcha = &captcha_;
        const auto scenario = scenario_;
        Concurrency::spawnOnMainActor(
            [captcha, theme, account = *account, scenario, usage]() -> Concurrency::Task<void> {
                std::string token;
                std::string rid;
                // Verifying a new number skips the captcha step and sends with both token and rid
                // empty.
                const bool newNumber =
                    usage && std::holds_alternative<PasscodeVerifyTypes::VerifyNewNumber>(*usage);
                if (!newNumber) {
                    // Each kind of captcha fills one of the two strings and leaves the other
                    // empty: token on the international path, rid on the other.
                    if (captcha->usesInternationalCaptcha()) {
                        auto validate = captcha->validateHCaptcha(theme);
                        auto answer = co_await std::move(validate);
                        // No answer ends the task quietly, before any code is requested.
                        if (!answer) co_return;
                        token = *answer;
                    } else {
                        auto request = captcha->requestRid();
                        auto answer = co_await std::move(request);
                        if (!answer) co_return;
                        rid = *answer;
                    }
                }
                auto send = captcha->sendCode(account, rid, token, scenario, usage);
                co_await std::move(send);
            });
        return;
    }
    // Here there is no account to pass, so the usage alone goes to the manager, which runs captcha
    // and sending in one call. Its result is dropped.
    if (usage && std::holds_alternative<PasscodeVerifyTypes::VerifyOldNumber>(*usage)) {
        VTEvent::trackLoginButtonClick(Button::sendSmsOtp, pageName_);
        VTEvent::trackSmsCodeButtonClick(pageName_);
        CaptchaManager* captcha = &captcha_;
        Concurrency::spawnOnMainActor([captcha, theme, usage = *usage]() -> Concurrency::Task<void> {
            auto send = captcha->sendCodeWithCaptcha(theme, usage);
            (void)co_await std::move(send);
        });
    }
}
