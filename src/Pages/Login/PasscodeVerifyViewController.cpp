#include "src/Pages/Login/PasscodeVerifyViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/LoginEditing.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/network/ToastSink.hpp"

#include <limits>

namespace {

struct PasscodeTexts {
    const char* title;
    const char* subtitle;
    const char* button;
};

PasscodeTexts passcodeTexts(const PasscodeVerifyTypes::Usage& usage) {
    return std::visit(
        [](const auto& value) -> PasscodeTexts {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PasscodeVerifyTypes::BindApple> ||
                          std::is_same_v<T, PasscodeVerifyTypes::BindWechat>)
                return {"bindPhoneNumberTitle", "bindPhoneNumberHint", "bindPhoneNumberButton"};
            else if constexpr (std::is_same_v<T, PasscodeVerifyTypes::ForgotPassword>)
                return {"forgotPasswordTitle", nullptr, "forgotPasswordButton"};
            else if constexpr (std::is_same_v<T, PasscodeVerifyTypes::VerifyOldNumber>)
                return {"rebindMobileVerifyOldMobile", nullptr, "rebindMobileVerifyNextButton"};
            else if constexpr (std::is_same_v<T, PasscodeVerifyTypes::VerifyNewNumber>)
                return {"rebindMobileVerifyNewMobile", nullptr, "rebindMobileVerifyConfirmButton"};
            else
                return {"verificationCodeLoginTitle", nullptr, "loginButton"};
        },
        usage);
}

UIKit::NSAttributedString passcodeLineText(const std::string& text, const UIKit::UIFontPtr& font,
                                           UIKit::CGFloat lineHeight, const UIKit::UIColor& color,
                                           UIKit::NSLineBreakMode lineBreak) {
    auto attributes = fixedLineHeightAttributes(font, lineHeight, UIKit::NSTextAlignment::center, lineBreak);
    attributes.foregroundColor = color;
    return UIKit::NSAttributedString(text, attributes);
}

void showInputErrorToast(const std::string& message) {
    ToastSink::showText(message, std::nullopt);
}

}  // namespace

std::string PasscodeVerifyViewController::InputError::message() const {
    return std::visit([](const auto& failed) { return failed.message(); }, checker);
}

CaptchaManagerTypes::PassCodeScenario PasscodeVerifyViewController::scenario(const Usage& usage) {
    using S = CaptchaManagerTypes::PassCodeScenario;
    switch (usage.index()) {
        case 0:
            return S::appleBind;
        case 1:
            return S::wechatBind;
        case 2:
            return S::resetPassword;
        case 3:
            return S::unbindForRebind;
        case 4:
            return S::bindForReBind;
        default:
            return S::login;
    }
}

VTEvent::Properties::PageName PasscodeVerifyViewController::pageName(const Usage& usage) {
    using P = VTEvent::Properties::PageName;
    switch (usage.index()) {
        case 0:
            return P::appleVerification;
        case 1:
            return P::wechatVerification;
        case 2:
            return P::resetPasswordVerify;
        case 3:
            return P::mobileRebindVerify;
        case 4:
            return P::mobileRebindVerifyNew;
        default:
            return P::smsLogin;
    }
}

std::shared_ptr<PasscodeVerifyViewController> PasscodeVerifyViewController::make(
    std::shared_ptr<PasscodeVerifyCoordinator> coordinator, Usage usage, RegionManager::Region region,
    CaptchaManager* captcha) {
    auto screen =
        std::make_shared<PasscodeVerifyViewController>(Token{}, std::move(coordinator), std::move(usage),
                                                       region, captcha ? *captcha : CaptchaManager::shared());
    if (const auto* forgot = std::get_if<PasscodeVerifyTypes::ForgotPassword>(&screen->usage_))
        screen->accountInput()->textField()->setText(forgot->passThroughAccount);
    return screen;
}

PasscodeVerifyViewController::PasscodeVerifyViewController(
    Token, std::shared_ptr<PasscodeVerifyCoordinator> coordinator, Usage usage, RegionManager::Region region,
    CaptchaManager& captcha)
    : usage_(std::move(usage)),
      region_(region),
      pageName_(pageName(usage_)),
      coordinator_(std::move(coordinator)),
      captcha_(captcha),
      titleLb_(UIKit::UILabel::make()) {
    if (std::holds_alternative<PasscodeVerifyTypes::BindApple>(usage_) ||
        std::holds_alternative<PasscodeVerifyTypes::BindWechat>(usage_)) {
        subTitleLb_ = UIKit::UILabel::make();
        subTitleLb_->setNumberOfLines(0);
    }
    if (const auto* old = std::get_if<PasscodeVerifyTypes::VerifyOldNumber>(&usage_)) {
        currentMobileLabel_ = UIKit::UILabel::make();
        currentMobileLabel_->setFont(UIKit::UIFont::systemFont(20, UIKit::UIFontWeightSemibold));
        currentMobileLabel_->setTextColor(UIKit::UIColor::label());
        currentMobileLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
        currentMobileLabel_->setNumberOfLines(1);
        currentMobileLabel_->adjustsFontSizeToFitWidth = true;
        currentMobileLabel_->setText("+86 " + old->oldNumber);
    }
}

bool PasscodeVerifyViewController::usesEitherKind() const {
    return std::holds_alternative<PasscodeVerifyTypes::ForgotPassword>(usage_) &&
           region_ != RegionManager::Region::CN;
}

void PasscodeVerifyViewController::viewDidLoad() {
    BaseLoginViewController::viewDidLoad();
    const std::weak_ptr<PasscodeVerifyViewController> weak =
        std::static_pointer_cast<PasscodeVerifyViewController>(shared_from_this());
    setupBackItem([weak] {
        const auto self = weak.lock();
        return !self || !self->coordinator_->isCheckingPasscodeSubject().wrappedValue();
    });
    setupHelpButton(Palette::textPrimary());

    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    stack->addPadding(36).addStackSubview(titleLb_).insetLastSubviewAcrossAxis(32);
    if (subTitleLb_) stack->addPadding(8).addStackSubview(subTitleLb_).insetLastSubviewAcrossAxis(32);
    stack->addPadding(36);
    if (currentMobileLabel_) {
        stack->addStackSubview(currentMobileLabel_).addPadding(36);
    } else {
        stack->addStackSubview(accountInput())
            .setLastSubviewHeight(50)
            .insetLastSubviewAcrossAxis(32)
            .addPadding(16);
    }
    stack->addStackSubview(passCodeInput()).setLastSubviewHeight(50).insetLastSubviewAcrossAxis(32);
    stack->addSpacer();
    stack->addStackSubview(confirmButton()).setLastSubviewHeight(50).insetLastSubviewAcrossAxis(32);
    stack->addPadding(16).pinLastSubviewToEnd();

    auto& container = *containerView();
    container.addSubview(stack);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The confirm button rides above the keyboard.
    contentConstraints_ = {
        stack->topAnchor().constraintEqualTo(container.safeAreaLayoutGuide().topAnchor()),
        stack->leadingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().leadingAnchor()),
        stack->trailingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().trailingAnchor()),
        stack->bottomAnchor().constraintEqualTo(container.keyboardLayoutGuide().topAnchor()),
    };
    UIKit::NSLayoutConstraint::activate(contentConstraints_);
    contentView_ = stack;
    titleLb_->setNumberOfLines(0);

    const auto texts = passcodeTexts(usage_);
    setTitle(Foundation::localizedString(texts.title));
    if (texts.subtitle) setSubtitle(Foundation::localizedString(texts.subtitle));
    setConfirmTitle(Foundation::localizedString(texts.button));
}

void PasscodeVerifyViewController::setTitle(const std::string& text) {
    titleLb_->setAttributedText(passcodeLineText(text,
                                                 UIKit::UIFont::systemFont(22, UIKit::UIFontWeightSemibold),
                                                 30.8, Palette::textPrimary(), titleLb_->lineBreakMode()));
}

void PasscodeVerifyViewController::setSubtitle(const std::string& text) {
    if (!subTitleLb_) return;
    subTitleLb_->setAttributedText(passcodeLineText(text, UIKit::UIFont::systemFont(14), 19.6,
                                                    Palette::textCaption(), subTitleLb_->lineBreakMode()));
}

void PasscodeVerifyViewController::setConfirmTitle(const std::string& text) {
    auto& button = *confirmButton();
    for (const auto& config : button.configs()) {
        if (const auto title = std::dynamic_pointer_cast<VTButton::TitleConfig>(config)) {
            UIKit::NSAttributes attributes;
            attributes.font = UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium);
            attributes.foregroundColor = Palette::textOnAccent();
            title->receiveAttributedTitle(UIKit::NSAttributedString(text, attributes));
        }
    }
    button.accessibilityLabel = text;
}

const std::shared_ptr<AccountInputView>& PasscodeVerifyViewController::accountInput() {
    if (accountInput_) return accountInput_;
    accountInput_ = std::make_shared<AccountInputView>(usesEitherKind() ? AccountInputView::Mode::emailOrPhone
                                                                        : AccountInputView::Mode::phone);
    accountInput_->layer()->cornerRadius = 25;
    accountInput_->setBackgroundColor(Palette::fillInput());
    const std::weak_ptr<AccountInputView> row = accountInput_;
    coordinator_->isLoginDisabledSubject()
        .sink([row](bool disabled) {
            if (const auto view = row.lock()) {
                view->setUserInteractionEnabled(!disabled);
                view->setAlpha(disabled ? 0.5 : 1);
            }
        })
        .store(cancellables_);
    return accountInput_;
}

const std::shared_ptr<PassCodeInputView>& PasscodeVerifyViewController::passCodeInput() {
    if (passCodeInput_) return passCodeInput_;
    const std::weak_ptr<PasscodeVerifyViewController> weak =
        std::static_pointer_cast<PasscodeVerifyViewController>(shared_from_this());
    passCodeInput_ = PassCodeInputView::make(
        [weak]() -> std::optional<CaptchaManagerTypes::Account> {
            const auto self = weak.lock();
            return self ? self->currentAccount() : std::nullopt;
        },
        [weak]() -> std::optional<Usage> {
            const auto self = weak.lock();
            if (!self) return std::nullopt;
            return self->usage_;
        },
        scenario(usage_), pageName_, captcha_);
    if (!std::holds_alternative<PasscodeVerifyTypes::VerifyOldNumber>(usage_))
        passCodeInput_->followAccount(accountInput()->textField());
    passCodeInput_->layer()->cornerRadius = 25;
    passCodeInput_->setBackgroundColor(Palette::fillInput());
    const std::weak_ptr<PassCodeInputView> row = passCodeInput_;
    coordinator_->isLoginDisabledSubject()
        .sink([row](bool disabled) {
            if (const auto view = row.lock()) {
                view->setUserInteractionEnabled(!disabled);
                view->setAlpha(disabled ? 0.5 : 1);
            }
        })
        .store(passCodeInput_->cancels);
    return passCodeInput_;
}

const std::shared_ptr<VTButton>& PasscodeVerifyViewController::confirmButton() {
    if (confirmButton_) return confirmButton_;
    auto button = VTButton::make();
    auto config = std::make_shared<VTButton::TitleConfig>();
    config->loading = coordinator_->isCheckingPasscodeSubject().publisher();
    config->loadingColor = UIKit::UIColor::white();
    config->disable = coordinator_->isLoginDisabledSubject().publisher();
    button->apply(config);
    button->setBackgroundColor(Palette::accent());
    button->apply(std::make_shared<VTButton::BorderConfig>(Palette::accent()));
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    const std::weak_ptr<PasscodeVerifyViewController> weak =
        std::static_pointer_cast<PasscodeVerifyViewController>(shared_from_this());
    addTapGesture(*button, [weak] {
        if (const auto self = weak.lock()) self->confirm();
    });
    confirmButton_ = button;
    return confirmButton_;
}

std::expected<CaptchaManagerTypes::Account, PasscodeVerifyViewController::InputError>
PasscodeVerifyViewController::checkMobile() {
    auto& field = *accountInput()->textField();
    if (const auto failed = AccountChecker::checkMobile(StringBinding::of(field)))
        return std::unexpected(InputError{InputError::Kind::invalidMobile, *failed});
    return CaptchaManagerTypes::Account::mobile(field.text());
}

std::expected<CaptchaManagerTypes::Account, PasscodeVerifyViewController::InputError>
PasscodeVerifyViewController::checkAccountAutomatically() {
    auto& field = *accountInput()->textField();
    const auto kind = AccountChecker::checkAutomatically(StringBinding::of(field));
    if (!kind) return std::unexpected(InputError{InputError::Kind::automaticTypeCheckFailed, kind.error()});
    return *kind == AccountKind::email ? CaptchaManagerTypes::Account::email(field.text())
                                       : CaptchaManagerTypes::Account::mobile(field.text());
}

std::expected<std::string, PasscodeVerifyViewController::InputError>
PasscodeVerifyViewController::checkPasscode() {
    auto& field = *passCodeInput()->textView();
    if (const auto failed = PassCodeChecker::check(StringBinding::of(field)))
        return std::unexpected(InputError{InputError::Kind::invalidPasscode, *failed});
    return field.text();
}

std::optional<CaptchaManagerTypes::Account> PasscodeVerifyViewController::currentAccount() {
    const auto account = usesEitherKind() ? checkAccountAutomatically() : checkMobile();
    if (account) return *account;
    // The old-number step has no account row: its empty field always fails, silently.
    if (!std::holds_alternative<PasscodeVerifyTypes::VerifyOldNumber>(usage_))
        showInputErrorToast(account.error().message());
    return std::nullopt;
}

void PasscodeVerifyViewController::confirm() {
    std::optional<CaptchaManagerTypes::Account> account;
    if (!std::holds_alternative<PasscodeVerifyTypes::VerifyOldNumber>(usage_)) {
        const auto checked = usesEitherKind() ? checkAccountAutomatically() : checkMobile();
        if (!checked) {
            showInputErrorToast(checked.error().message());
            return;
        }
        account = *checked;
    }
    const auto passcode = checkPasscode();
    if (!passcode) {
        showInputErrorToast(passcode.error().message());
        return;
    }
    LoginEditing::endEditingApplicationWide();
    coordinator_->verify(PasscodeVerifyContext{usage_, account, *passcode, region_});
}

bool PasscodeVerifyViewController::isPopGestureEnabled() const {
    return !coordinator_->isCheckingPasscodeSubject().wrappedValue();
}

std::shared_ptr<UIKit::UIView> PasscodeVerifyViewController::preferredFirstResponder() {
    if (currentMobileLabel_) return nullptr;
    return accountInput()->textField();
}

void PasscodeVerifyViewController::goBack() {
    auto* navigation = navigationController();
    const bool presentedRoot =
        navigation && navigation->presentingViewController() && navigation->viewControllers().size() == 1;
    BaseLoginViewController::goBack();
    coordinator_->cancel();
    if (!presentedRoot || !contentView_) return;
    auto& container = *containerView();
    UIKit::NSLayoutConstraint::deactivate(contentConstraints_);
    contentConstraints_ = {
        contentView_->topAnchor().constraintEqualTo(container.safeAreaLayoutGuide().topAnchor()),
        contentView_->leadingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().leadingAnchor()),
        contentView_->trailingAnchor().constraintEqualTo(container.safeAreaLayoutGuide().trailingAnchor()),
        contentView_->bottomAnchor().constraintEqualTo(container.safeAreaLayoutGuide().bottomAnchor()),
    };
    UIKit::NSLayoutConstraint::activate(contentConstraints_);
    const std::weak_ptr<UIKit::UIView> root = view();
    UIKit::UIView::animate(0.2, [root] {
        if (const auto v = root.lock()) v->layoutIfNeeded();
    });
    navigation->dismiss(true);
}
