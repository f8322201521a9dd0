/*
 * Builds the sign-up form and turns its fields into one request to the view model. The inputs are
 * made in the constructor, except the code input, which passcodeInput() makes on first use;
 * viewDidLoad lays them out and wires the button to signUp(). Each validated… method runs a
 * checker on a live text field, shows a toast on failure and otherwise returns the field's text.
 * The code input calls validatedEmail() too, so sending a code and signing up apply one e-mail
 * rule. The view model's isSigningUp flag drives the button's loading state and blocks both ways
 * back.
 */
#include "src/Pages/Login/SignUpViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/LoginEditing.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/PasswordLoginViewControllerPasswordInputView.hpp"
#include "src/Pages/Login/Validation/AccountChecker.hpp"
#include "src/Pages/Login/Validation/PassCodeChecker.hpp"
#include "src/Pages/Login/Validation/PasswordChecker.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/network/ToastSink.hpp"

#include <limits>

namespace {

void styleField(UIKit::UIView& field) {
    field.setBackgroundColor(Palette::fillInput());
    // The layout gives these fields a height of 52, so a radius of 25 falls just short of the half
    // height, 26, and the ends look almost fully round. Change the two numbers together.
    field.layer()->cornerRadius = 25;
}

// Returns true when there was a failure, so a caller can show the toast and leave in one
// condition. It is generic because each checker has its own failure type; all it needs from one is
// message().
bool showFailure(const std::optional<auto>& failed) {
    if (!failed) return false;
    ToastSink::showText(failed->message(), std::nullopt);
    return true;
}

}  // namespace

std::shared_ptr<SignUpViewController> SignUpViewController::make(std::shared_ptr<LoginViewModel> vm,
                                                                 CaptchaManager* captcha) {
    // The controller has to be owned by a shared_ptr, because viewDidLoad and passcodeInput() call
    // shared_from_this(). A captcha passed in is held by reference and not owned, so it must
    // outlive the controller.
    return std::make_shared<SignUpViewController>(Token{}, std::move(vm),
                                                  captcha ? *captcha : CaptchaManager::shared());
}

SignUpViewController::SignUpViewController(Token, std::shared_ptr<LoginViewModel> vm, CaptchaManager& captcha)
    : vm_(std::move(vm)),
      captcha_(captcha),
      emailInput_(std::make_shared<AccountInputView>(AccountInputView::Mode::email)),
      passwordInput1_(PasswordInputView::make(Foundation::localizedString("signUpPasswordPlaceholder"),
                                              UIKit::UITextContentType::newPassword)),
      passwordInput2_(PasswordInputView::make(Foundation::localizedString("signUpConfirmPasswordPlaceholder"),
                                              UIKit::UITextContentType::newPassword)) {
    styleField(*emailInput_);
    styleField(*passwordInput1_);
    styleField(*passwordInput2_);
}

bool SignUpViewController::isPopGestureEnabled() const {
    // The same flag guards the back item in viewDidLoad; keep the two in step, or one way out
    // would stay open while a sign-up runs.
    return !vm_->isSigningUp.wrappedValue();
}

std::shared_ptr<UIKit::UIView> SignUpViewController::preferredFirstResponder() {
    return emailInput_->textField();
}

// Made on first use and not in the constructor, because shared_from_this() works only once a
// shared_ptr owns the controller. Later calls return the same view, so what was typed into it is
// kept.
const std::shared_ptr<PassCodeInputView>& SignUpViewController::passcodeInput() {
    if (passcodeInput_) return passcodeInput_;
    // The controller owns the input and the input keeps the closure below, so a strong pointer
    // here would form a cycle and neither would be freed.
    const std::weak_ptr<SignUpViewController> weak =
        std::static_pointer_cast<SignUpViewController>(shared_from_this());
    passcodeInput_ = PassCodeInputView::make(
        [weak]() -> std::optional<CaptchaManagerTypes::Account> {
            const auto self = weak.lock();
            if (!self) return std::nullopt;
            // Asking for the account runs the full e-mail check: a bad address shows its toast and
            // yields no account, and a good one is written back to the field trimmed.
            const auto email = self->validatedEmail();
            if (!email) return std::nullopt;
            return CaptchaManagerTypes::Account::email(*email);
        },
        [] { return std::optional<PasscodeVerifyTypes::Usage>(); },
        CaptchaManagerTypes::PassCodeScenario::register_, VTEvent::Properties::PageName::register_, captcha_);
    passcodeInput_->followAccount(emailInput_->textField());
    styleField(*passcodeInput_);
    return passcodeInput_;
}

void SignUpViewController::viewDidLoad() {
    BaseLoginViewController::viewDidLoad();
    const std::weak_ptr<SignUpViewController> weak =
        std::static_pointer_cast<SignUpViewController>(shared_from_this());
    setupBackItem([weak] {
        const auto self = weak.lock();
        // With the controller gone there is no sign-up left to protect, so going back is allowed.
        return !self || !self->vm_->isSigningUp.wrappedValue();
    });
    setupHelpButton(Palette::textPrimary());

    auto title = UIKit::UILabel::make();
    setText(*title, Foundation::localizedString("signUpTitle"), Palette::textPrimary(),
            UIKit::UIFont::systemFont(22, UIKit::UIFontWeightSemibold), 30.8, UIKit::NSTextAlignment::center);

    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    button->apply(std::make_shared<VTButton::BorderConfig>(Palette::accent()));
    button->setBackgroundColor(Palette::accent());
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    const auto buttonFont = UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium);
    const std::string buttonTitle = Foundation::localizedString("signUpButton");
    auto attributes = fixedLineHeightAttributes(buttonFont, 23.8, UIKit::NSTextAlignment::center,
                                                UIKit::NSLineBreakMode::byTruncatingTail);
    attributes.foregroundColor = UIKit::UIColor::white();
    auto config = std::make_shared<VTButton::TitleConfig>(UIKit::NSAttributedString(buttonTitle, attributes));
    config->titleLb()->setFont(buttonFont);
    // Both states follow the view model's publishers, so nothing in this class has to update the
    // button by hand when a sign-up starts, fails or ends.
    config->loading = vm_->isSigningUp.publisher();
    config->loadingColor = UIKit::UIColor::white();
    config->disable = vm_->disableLogin.publisher();
    button->apply(config);
    button->accessibilityLabel = buttonTitle;
    button->addAction(
        [weak](UIKit::UIControl&) {
            // The button belongs to the controller, so its action holds the controller weakly as
            // well.
            if (const auto self = weak.lock()) self->signUp();
        },
        UIKit::UIControlEvents::touchUpInside);
    signUpButton_ = button;

    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    stack->addPadding(36).addStackSubview(title).insetLastSubviewAcrossAxis(32);
    stack->addPadding(36)
        .addStackSubview(emailInput_)
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(52);
    stack->addPadding(16)
        .addStackSubview(passwordInput1_)
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(52);
    stack->addPadding(16)
        .addStackSubview(passwordInput2_)
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(52);
    // This first call to passcodeInput() usually creates the view; by now the controller is owned
    // by a shared_ptr, as that requires.
    stack->addPadding(16)
        .addStackSubview(passcodeInput())
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(52);
    stack->addSpacer(std::nullopt, 40);
    stack->addStackSubview(signUpButton_).insetLastSubviewAcrossAxis(32).setLastSubviewHeight(50);
    stack->addPadding(16).pinLastSubviewToEnd();

    // The form scrolls vertically when the keyboard leaves it too little room.
    scrollView_ = std::make_shared<UIKit::UIScrollView>();
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->addSubview(stack);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& content = scrollView_->contentLayoutGuide();
    auto& frame = scrollView_->frameLayoutGuide();
    // The four edges tied to the content guide make the stack's size the scrollable size. The
    // width tied to the frame guide rules out sideways scrolling. The minimum height has a low
    // priority, so it gives way to the required constraints when they conflict.
    UIKit::NSLayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(content.topAnchor()),
        stack->leadingAnchor().constraintEqualTo(content.leadingAnchor()),
        stack->trailingAnchor().constraintEqualTo(content.trailingAnchor()),
        stack->bottomAnchor().constraintEqualTo(content.bottomAnchor()),
        stack->widthAnchor().constraintEqualTo(frame.widthAnchor()),
        // A tall screen keeps the button at the bottom; a short one scrolls.
        stack->heightAnchor().constraintGreaterThanOrEqualTo(frame.heightAnchor())->withPriority(250),
    });

    auto& container = *containerView();
    container.addSubview(scrollView_);
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The bottom follows the keyboard guide instead of the safe area, so the visible frame shrinks
    // as the keyboard rises and the form can scroll within what is left.
    UIKit::NSLayoutConstraint::activate({
        scrollView_->topAnchor().constraintEqualTo(container.safeAreaLayoutGuide().topAnchor()),
        scrollView_->leadingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().leadingAnchor()),
        scrollView_->trailingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().trailingAnchor()),
        scrollView_->bottomAnchor().constraintEqualTo(container.keyboardLayoutGuide().topAnchor()),
    });
}

void SignUpViewController::viewWillAppear(bool animated) {
    BaseLoginViewController::viewWillAppear(animated);
    auto* navigation = navigationController();
    // The screen can also be shown without a navigation controller or bar; then there is nothing
    // to colour.
    if (!navigation || !navigation->navigationBar()) return;
    // An opaque bar in the page's colour while this screen shows.
    navigation->navigationBar()->setBackgroundColor(Palette::backgroundPrimary());
}

void SignUpViewController::viewWillDisappear(bool animated) {
    BaseLoginViewController::viewWillDisappear(animated);
    auto* navigation = navigationController();
    if (!navigation || !navigation->navigationBar()) return;
    // Leaving, the bar goes back to the default look, whatever it had before.
    navigation->navigationBar()->setBackgroundColor(std::nullopt);
}

std::optional<std::string> SignUpViewController::validatedEmail() {
    auto& field = *emailInput_->textField();
    if (showFailure(AccountChecker::checkEmail(StringBinding::of(field)))) return std::nullopt;
    return field.text();
}

std::optional<std::string> SignUpViewController::validatedPasswords() {
    auto& first = *passwordInput1_->passwordInput();
    if (showFailure(PasswordChecker::check(StringBinding::of(first)))) return std::nullopt;
    // Only the first entry goes through the password rules; the second just has to equal it
    // exactly, including case and spaces. An empty second field fails here whenever the first is
    // not empty.
    if (passwordInput2_->passwordInput()->text() != first.text()) {
        ToastSink::showText(Foundation::localizedString("signUpWarnPassword2NotSame"), std::nullopt);
        return std::nullopt;
    }
    return first.text();
}

std::optional<std::string> SignUpViewController::validatedPasscode() {
    auto& field = *passcodeInput()->textView();
    if (showFailure(PassCodeChecker::check(StringBinding::of(field)))) return std::nullopt;
    return field.text();
}

// Checks from top to bottom and stops at the first failure, so one tap shows at most one toast:
// with a bad e-mail and a missing code, only the e-mail is reported.
void SignUpViewController::signUp() {
    const auto email = validatedEmail();
    if (!email) return;
    const auto password = validatedPasswords();
    if (!password) return;
    const auto code = validatedPasscode();
    if (!code) return;
    // Editing ends only once all three checks have passed, so after a failure this method leaves
    // the focus where it was and the user can correct the entry.
    LoginEditing::endEditingApplicationWide();
    // The code comes before the password here, unlike on the screen. All three arguments are
    // strings, so the compiler would not notice a swap.
    vm_->signUp(*email, *code, *password);
}
