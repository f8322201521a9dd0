/*
 * Builds the password sign-in form and drives it. The title is made in the constructor, while the
 * inputs and buttons are made on first access, so viewDidLoad() creates them as it lays them out.
 * A tap on the login button checks the account, then the password, and passes both to the view
 * model, whose isPasswordLogingin value in turn controls the button's loading state and blocks
 * going back. The forgot-password path saves and clears the typed password under a snapshot, and
 * viewWillAppear() puts it back.
 */
#include "src/Pages/Login/PasswordLoginViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/LoginEditing.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewControllerPasswordInputView.hpp"
#include "src/Pages/Login/Validation/AccountChecker.hpp"
#include "src/Pages/Login/Validation/PasswordChecker.hpp"
#include "src/Pages/Login/Views/BindDisabled.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/network/ToastSink.hpp"

#include <limits>


// The button accessors and viewDidLoad() call shared_from_this(), which works only once a
// shared_ptr owns the controller. Creating it here ensures that, and it is also the reason those
// buttons can't be built in the constructor.
std::shared_ptr<PasswordLoginViewController> PasswordLoginViewController::make(
    std::shared_ptr<LoginViewModel> vm, RegionManager::Region region) {
    return std::make_shared<PasswordLoginViewController>(Token{}, std::move(vm), region);
}

PasswordLoginViewController::PasswordLoginViewController(Token, std::shared_ptr<LoginViewModel> vm,
                                                         RegionManager::Region region)
    : region_(region), vm_(std::move(vm)) {
    UIKit::NSAttributes attributes;
    attributes.foregroundColor = Palette::textPrimary();
    titleLb_ =
        VTDynamicTextLabel::make(UIKit::UIFont::systemFont(22, UIKit::UIFontWeightSemibold), attributes);
    titleLb_->enableDynamicSize = false;
    titleLb_->setLineHeight(LineHeight::scale(1.4));
    titleLb_->setTextAlignment(UIKit::NSTextAlignment::center);
    // Zero means no limit on lines, so a long translation wraps between the side insets instead of
    // being cut off.
    titleLb_->setNumberOfLines(0);
    titleLb_->setRawText(Foundation::localizedString("passwordLoginButton"));
}

// The swipe back is refused while a password sign-in runs. The back item set up in viewDidLoad()
// applies the same test, so change the two together.
bool PasswordLoginViewController::isPopGestureEnabled() const {
    return !vm_->isPasswordLogingin.wrappedValue();
}

std::shared_ptr<UIKit::UIView> PasswordLoginViewController::preferredFirstResponder() {
    return accountInput()->textField();
}

const std::shared_ptr<AccountInputView>& PasswordLoginViewController::accountInput() {
    if (accountInput_) return accountInput_;
    // The mode has to agree with the check in login(): phone only goes with checkMobile(), and
    // either kind goes with checkAutomatically().
    accountInput_ = std::make_shared<AccountInputView>(region_ == RegionManager::Region::CN
                                                           ? AccountInputView::Mode::phone
                                                           : AccountInputView::Mode::emailOrPhone);
    // Half of the 50-point height set in viewDidLoad(), which gives fully round ends; a new height
    // needs a new radius.
    accountInput_->layer()->cornerRadius = 25;
    accountInput_->setBackgroundColor(Palette::fillInput());
    bindDisabled(*accountInput_, vm_->disableLogin, cancellables_);
    return accountInput_;
}

const std::shared_ptr<PasswordLoginViewController::PasswordInputView>&
PasswordLoginViewController::passwordInputView() {
    if (passwordInputView_) return passwordInputView_;
    passwordInputView_ = PasswordInputView::make(Foundation::localizedString("signInPasswordPlaceholder"),
                                                 UIKit::UITextContentType::password);
    // This binding is kept in the password view's own cancels, whereas the account field's binding
    // is kept by the controller.
    bindDisabled(*passwordInputView_, vm_->disableLogin, passwordInputView_->cancels);
    return passwordInputView_;
}

const std::shared_ptr<VTButton>& PasswordLoginViewController::forgotButton() {
    if (forgotButton_) return forgotButton_;
    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    const std::string title = Foundation::localizedString("forgotPasswordEntry");
    auto config = std::make_shared<VTButton::IconTitleConfig>(
        title, Palette::textLink(), UIKit::UIFont::systemFont(14, UIKit::UIFontWeightMedium), 1);
    // With no inset of its own, the title starts at the 32-point offset given in viewDidLoad(), in
    // line with the fields above it.
    config->inset = UIKit::UIEdgeInsets{};
    button->apply(config);
    // The controller owns the button and the button owns this handler, so a strong capture would
    // form a cycle and neither would be freed. The account is read at the tap, not when the button
    // is built.
    const std::weak_ptr<PasswordLoginViewController> weak =
        std::static_pointer_cast<PasswordLoginViewController>(shared_from_this());
    addTapGesture(*button, [weak] {
        if (const auto self = weak.lock()) self->forgotPassword(self->accountInput()->textField()->text());
    });
    button->accessibilityLabel = title;
    forgotButton_ = button;
    return forgotButton_;
}

const std::shared_ptr<VTButton>& PasswordLoginViewController::loginButton() {
    if (loginButton_) return loginButton_;
    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    button->setBackgroundColor(Palette::accent());
    button->apply(std::make_shared<VTButton::BorderConfig>(Palette::accent()));
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    const std::string title = Foundation::localizedString("loginButton");
    auto config = std::make_shared<VTButton::IconTitleConfig>(
        title, UIKit::UIColor::white(), UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium), 1);
    // The button follows the view model by itself, so login() doesn't have to switch the loading
    // state on or off.
    config->loading = vm_->isPasswordLogingin.publisher();
    config->loadingColor = UIKit::UIColor::white();
    button->apply(config);
    const std::weak_ptr<PasswordLoginViewController> weak =
        std::static_pointer_cast<PasswordLoginViewController>(shared_from_this());
    addTapGesture(*button, [weak] {
        if (const auto self = weak.lock()) self->login();
    });
    button->accessibilityLabel = title;
    // 1000 is the required priority in Auto Layout: when the keyboard shortens the stack, the
    // button isn't squeezed below its content height and the space has to come from elsewhere,
    // such as the spacer.
    button->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::vertical);
    loginButton_ = button;
    return loginButton_;
}

void PasswordLoginViewController::viewDidLoad() {
    BaseLoginViewController::viewDidLoad();
    const std::weak_ptr<PasswordLoginViewController> weak =
        std::static_pointer_cast<PasswordLoginViewController>(shared_from_this());
    // The closure answers whether going back is allowed. It says yes if the controller is already
    // gone, and that test comes first so that vm_ isn't read through a null pointer.
    setupBackItem([weak] {
        const auto self = weak.lock();
        return !self || !self->vm_->isPasswordLogingin.wrappedValue();
    });
    setupHelpButton(Palette::textPrimary());

    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    stack->addPadding(36).addStackSubview(titleLb_).insetLastSubviewAcrossAxis(32);
    stack->addPadding(36)
        .addStackSubview(accountInput())
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(50);
    stack->addPadding(16)
        .addStackSubview(passwordInputView())
        .insetLastSubviewAcrossAxis(32)
        .setLastSubviewHeight(50);
    stack->addPadding(16).addStackSubview(forgotButton(), AutoStackLayout::Alignment::start(32));
    // The spacer takes up the free height, which keeps the fields at the top and the login button
    // 16 points above the end of the stack.
    stack->addSpacer();
    stack->addStackSubview(loginButton()).insetLastSubviewAcrossAxis(32).setLastSubviewHeight(50);
    stack->addPadding(16).pinLastSubviewToEnd();

    auto& container = *containerView();
    container.addSubview(stack);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The stack must already be in the container, as constraints need a common ancestor. Its
    // bottom follows the keyboard guide and not the safe area, so the login button moves up when
    // the keyboard appears.
    UIKit::NSLayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(container.safeAreaLayoutGuide().topAnchor()),
        stack->leadingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().leadingAnchor()),
        stack->trailingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().trailingAnchor()),
        stack->bottomAnchor().constraintEqualTo(container.keyboardLayoutGuide().topAnchor()),
    });
}

void PasswordLoginViewController::viewWillAppear(bool animated) {
    BaseLoginViewController::viewWillAppear(animated);
    // Each appearance overwrites the field, with the password saved by forgotPassword() or with
    // empty text if none was saved. This comes before the snapshot is removed, so the picture
    // doesn't uncover an emptied field.
    passwordInputView()->passwordInput()->setText(cachedPassword_.value_or(""));
    if (forgotPasswordViewSnapshot_) forgotPasswordViewSnapshot_->removeFromSuperview();
}

void PasswordLoginViewController::viewDidDisappear(bool animated) {
    BaseLoginViewController::viewDidDisappear(animated);
    // The push has finished by now, so the picture is no longer needed. The field beneath stays
    // empty until the next viewWillAppear().
    if (forgotPasswordViewSnapshot_) forgotPasswordViewSnapshot_->removeFromSuperview();
}

// The first failed check shows its message and ends the attempt, before the keyboard is dismissed
// or the view model is called.
void PasswordLoginViewController::login() {
    auto& accountField = *accountInput()->textField();
    const auto binding = StringBinding::of(accountField);
    // Stays empty if the account is accepted. Outside CN the detected kind is dropped and only an
    // error is kept, since the choice between e-mail and phone is made again below.
    std::optional<AccountChecker> failed;
    if (region_ == RegionManager::Region::CN) {
        failed = AccountChecker::checkMobile(binding);
    } else if (const auto kind = AccountChecker::checkAutomatically(binding); !kind) {
        failed = kind.error();
    }
    if (failed) {
        ToastSink::showText(failed->message(), std::nullopt);
        return;
    }
    const auto password = validatedPassword();
    if (!password) return;
    // Read before editing ends, so the text sent is the text that was just checked.
    const std::string account = accountField.text();
    LoginEditing::endEditingApplicationWide();
    // The at sign picks the argument, and the other one is left empty: name@host is passed as
    // ("name@host", ""), and 5551234 as ("", "5551234").
    if (account.find('@') != std::string::npos)
        vm_->loginWithPassword(account, "", *password);
    else
        vm_->loginWithPassword("", account, *password);
}

// Returns the text only if the checker finds no fault. Otherwise the message has already been
// shown, and the caller just has to stop.
std::optional<std::string> PasswordLoginViewController::validatedPassword() {
    auto& field = *passwordInputView()->passwordInput();
    if (const auto failed = PasswordChecker::check(StringBinding::of(field))) {
        ToastSink::showText(failed->message(), std::nullopt);
        return std::nullopt;
    }
    return field.text();
}

// Pictures the whole row as it looks at the moment of the call, so it must run before the field is
// cleared.
std::shared_ptr<UIKit::UIImageView> PasswordLoginViewController::makeForgotPasswordViewSnapshot() {
    return UIKit::UIImageView::make(Render::Snapshot::ofView(*passwordInputView()));
}

void PasswordLoginViewController::forgotPassword(const std::string& account) {
    LoginEditing::endEditingApplicationWide();
    auto* navigation = navigationController();
    // Leaves before the field is touched: without a push there would be no return to this screen
    // to restore the password.
    if (!navigation) return;
    const auto& field = passwordInputView();
    if (const auto parent = field->superview()) {
        // Saved first, because the text is cleared below and viewWillAppear() restores it from
        // here.
        cachedPassword_ = field->passwordInput()->text();
        // The field is cleared under a picture of itself while the next screen slides in.
        if (forgotPasswordViewSnapshot_) forgotPasswordViewSnapshot_->removeFromSuperview();
        forgotPasswordViewSnapshot_ = makeForgotPasswordViewSnapshot();
        parent->addSubview(forgotPasswordViewSnapshot_);
        forgotPasswordViewSnapshot_->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The picture is a sibling added last, so it lies over the field. Pinning all four edges
        // keeps it there if the layout moves as the keyboard goes away.
        UIKit::NSLayoutConstraint::activate({
            forgotPasswordViewSnapshot_->topAnchor().constraintEqualTo(field->topAnchor()),
            forgotPasswordViewSnapshot_->leadingAnchor().constraintEqualTo(field->leadingAnchor()),
            forgotPasswordViewSnapshot_->bottomAnchor().constraintEqualTo(field->bottomAnchor()),
            forgotPasswordViewSnapshot_->trailingAnchor().constraintEqualTo(field->trailingAnchor()),
        });
        field->passwordInput()->setText("");
    }
    // The view model itself serves as the coordinator of the next screen, so both screens share
    // its state. The account goes along as typed, unchecked and possibly empty.
    navigation->pushViewController(
        PasscodeVerifyViewController::make(vm_, PasscodeVerifyTypes::ForgotPassword{account}, region_), true);
}
