/*
 * Builds the screen that takes a new password twice and hands it, with the account and code given
 * to make(), to the view model's reset. viewDidLoad() lays out the labels, both inputs and the
 * button, then setupTexts() fills in the wording and ties the button to the view model's state. A
 * tap runs confirm(), which checks the entries before it calls the view model. Two shared values
 * steer the rest: isChangingPassword drives the spinner and blocks going back, and disableLogin
 * disables the inputs and the button.
 */
#include "src/Pages/Login/ChangePasswordViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "src/Pages/Login/LoginEditing.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/PasswordLoginViewControllerPasswordInputView.hpp"
#include "src/Pages/Login/Validation/PasswordChecker.hpp"
#include "src/Pages/Login/Views/BindDisabled.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/network/ToastSink.hpp"

#include <limits>

namespace {

// The label is passed for its line break mode alone. Attributed text takes its wrapping from the
// paragraph style, so the label's own mode has to be copied into the attributes.
UIKit::NSAttributes lineAttributes(const UIKit::UIFontPtr& font, UIKit::CGFloat lineHeight,
                                   const UIKit::UIColor& color, const UIKit::UILabel& label) {
    auto attributes =
        fixedLineHeightAttributes(font, lineHeight, UIKit::NSTextAlignment::center, label.lineBreakMode());
    attributes.foregroundColor = color;
    return attributes;
}

}  // namespace

std::shared_ptr<ChangePasswordViewController> ChangePasswordViewController::make(
    std::shared_ptr<LoginViewModel> vm, CaptchaManagerTypes::Account account, std::string passcode) {
    return std::make_shared<ChangePasswordViewController>(Token{}, std::move(vm), std::move(account),
                                                          std::move(passcode));
}

// The labels are made here, so their accessors can be used before the view loads. The inputs and
// the button wait for first use; the button's accessor calls shared_from_this(), which works only
// once make() has put the object in a shared_ptr.
ChangePasswordViewController::ChangePasswordViewController(Token, std::shared_ptr<LoginViewModel> vm,
                                                           CaptchaManagerTypes::Account account,
                                                           std::string passcode)
    : vm_(std::move(vm)),
      account_(std::move(account)),
      passcode_(std::move(passcode)),
      titleLb_(UIKit::UILabel::make()),
      subTitleLb_(UIKit::UILabel::make()) {}

// Same condition as the back item in viewDidLoad(). Change the two together, or one way back would
// stay open while the reset runs.
bool ChangePasswordViewController::isPopGestureEnabled() const {
    return !vm_->isChangingPassword.wrappedValue();
}

// Goes through the accessor, so a call that comes before viewDidLoad() builds the input instead of
// dereferencing null.
std::shared_ptr<UIKit::UIView> ChangePasswordViewController::preferredFirstResponder() {
    return passwordInput1()->passwordInput();
}

// Built on first use and the same object from then on, so the layout, the focus and confirm()
// share one field. Use the accessor, as passwordInput1_ is null until the first call.
const std::shared_ptr<ChangePasswordViewController::PasswordInputView>&
ChangePasswordViewController::passwordInput1() {
    if (passwordInput1_) return passwordInput1_;
    passwordInput1_ = PasswordInputView::make(Foundation::localizedString("newPasswordPlaceholder"),
                                              UIKit::UITextContentType::newPassword);
    // The input's own cancels is handed over, so what the binding stores there ends with the
    // input.
    bindDisabled(*passwordInput1_, vm_->disableLogin, passwordInput1_->cancels);
    return passwordInput1_;
}

const std::shared_ptr<ChangePasswordViewController::PasswordInputView>&
ChangePasswordViewController::passwordInput2() {
    if (passwordInput2_) return passwordInput2_;
    passwordInput2_ = PasswordInputView::make(Foundation::localizedString("confirmNewPasswordPlaceholder"),
                                              UIKit::UITextContentType::newPassword);
    bindDisabled(*passwordInput2_, vm_->disableLogin, passwordInput2_->cancels);
    return passwordInput2_;
}

const std::shared_ptr<VTButton>& ChangePasswordViewController::confirmButton() {
    if (confirmButton_) return confirmButton_;
    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    button->setBackgroundColor(Palette::accent());
    button->apply(std::make_shared<VTButton::BorderConfig>(Palette::accent()));
    // With no finite upper limit the corner follows the button's size: at the 50-point height
    // given in viewDidLoad(), a radius of 25 makes a capsule.
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    // The screen owns the button and the button keeps the tap closure, so a strong capture would
    // be a cycle that keeps the screen alive.
    const std::weak_ptr<ChangePasswordViewController> weak =
        std::static_pointer_cast<ChangePasswordViewController>(shared_from_this());
    addTapGesture(*button, [weak] {
        if (const auto self = weak.lock()) self->confirm();
    });
    confirmButton_ = button;
    return confirmButton_;
}

void ChangePasswordViewController::viewDidLoad() {
    BaseLoginViewController::viewDidLoad();
    const std::weak_ptr<ChangePasswordViewController> weak =
        std::static_pointer_cast<ChangePasswordViewController>(shared_from_this());
    // The closure answers whether going back is allowed. A screen that is already gone answers
    // yes.
    setupBackItem([weak] {
        const auto self = weak.lock();
        return !self || !self->vm_->isChangingPassword.wrappedValue();
    });
    setupHelpButton(Palette::textPrimary());

    // The fixed parts add up to 266 points: paddings of 36, 8, 36, 16 and 16, two inputs of 52 and
    // a button of 50. The two labels come on top of that, and the spacer takes what is left.
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    stack->addPadding(36).addStackSubview(titleLb_).insetLastSubviewAcrossAxis(32);
    stack->addPadding(8).addStackSubview(subTitleLb_).insetLastSubviewAcrossAxis(32);
    stack->addPadding(36)
        .addStackSubview(passwordInput1())
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(52);
    stack->addPadding(16)
        .addStackSubview(passwordInput2())
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(52);
    // The spacer stretches between the inputs and the button, which keeps the button at the bottom
    // end of the stack.
    stack->addSpacer();
    stack->addStackSubview(confirmButton()).insetLastSubviewAcrossAxis(32).setLastSubviewHeight(50);
    stack->addPadding(16).pinLastSubviewToEnd();
    setupTexts();

    auto& container = *containerView();
    container.addSubview(stack);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The bottom edge follows the keyboard guide and not the safe area, so the button rises with
    // the keyboard and the spacer gives up the height.
    UIKit::NSLayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(container.safeAreaLayoutGuide().topAnchor()),
        stack->leadingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().leadingAnchor()),
        stack->trailingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().trailingAnchor()),
        stack->bottomAnchor().constraintEqualTo(container.keyboardLayoutGuide().topAnchor()),
    });
}

void ChangePasswordViewController::setupTexts() {
    const auto titleFont = UIKit::UIFont::systemFont(22, UIKit::UIFontWeightSemibold);
    titleLb_->setFont(titleFont);
    // The line height is 1.4 times the font size: 22 gives 30.8 here, and 14 gives 19.6 for the
    // subtitle below.
    titleLb_->setAttributedText(
        UIKit::NSAttributedString(Foundation::localizedString("resetPasswordTitle"),
                                  lineAttributes(titleFont, 30.8, Palette::textPrimary(), *titleLb_)));

    const auto bodyFont = UIKit::UIFont::systemFont(14);
    const auto strongFont = UIKit::UIFont::systemFont(14, UIKit::UIFontWeightSemibold);
    const auto description = LocalizedFormat::resetPasswordDescription(account_.text);
    const auto regular = lineAttributes(bodyFont, 19.6, Palette::textCaption(), *subTitleLb_);
    UIKit::NSAttributedString text;
    // The address that got the code stands out, once; a text that leaves it out stays plain.
    const auto at = account_.text.empty() ? std::string::npos : description.find(account_.text);
    if (at == std::string::npos) {
        text.append(description, regular);
    } else {
        text.append(std::string_view(description).substr(0, at), regular);
        text.append(account_.text, lineAttributes(strongFont, 19.6, Palette::textPrimary(), *subTitleLb_));
        // When the account ends the sentence, the offset equals the length; substr() allows that
        // and gives an empty run.
        text.append(std::string_view(description).substr(at + account_.text.size()), regular);
    }
    subTitleLb_->setAttributedText(text);

    const auto buttonFont = UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium);
    UIKit::NSAttributes buttonAttributes;
    buttonAttributes.font = buttonFont;
    buttonAttributes.foregroundColor = UIKit::UIColor::white();
    auto config = std::make_shared<VTButton::TitleConfig>(
        UIKit::NSAttributedString(Foundation::localizedString("resetPasswordButton"), buttonAttributes));
    // Publishers are handed over, not current values, so the button follows the view model after
    // this method has returned.
    config->loading = vm_->isChangingPassword.publisher();
    config->loadingColor = UIKit::UIColor::white();
    config->disable = vm_->disableLogin.publisher();
    const std::string title = Foundation::localizedString("resetPasswordButton");
    confirmButton()->apply(config);
    // The title sits in the config's attributed string, so the button is given its spoken name
    // separately.
    confirmButton()->accessibilityLabel = title;
}

// Reads both fields at the moment of the tap. The first failing check shows one toast and stops,
// so a first entry that breaks the rule is reported even when the repeat differs as well.
void ChangePasswordViewController::confirm() {
    auto& first = *passwordInput1()->passwordInput();
    if (const auto failed = PasswordChecker::check(StringBinding::of(first))) {
        ToastSink::showText(failed->message(), std::nullopt);
        return;
    }
    // The repeat is only compared; the rule was the first entry's.
    if (passwordInput2()->passwordInput()->text() != first.text()) {
        ToastSink::showText(Foundation::localizedString("signUpWarnPassword2NotSame"), std::nullopt);
        return;
    }
    // Reached only after both checks pass, so a rejected entry leaves the focus and the keyboard
    // where they were for a correction.
    LoginEditing::endEditingApplicationWide();
    vm_->resetPassword(account_, passcode_, first.text());
}
