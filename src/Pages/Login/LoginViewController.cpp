/*
 * Shows the login entry screen: a splash logo first, then the login choices that suit the user's
 * region. make() builds the splash and starts prepareLoginOptions(), which waits for the region,
 * the launch consent and the carrier's pre-login. Its results are revealed once the screen has
 * appeared, at once or through onAppeared_, and layoutLoginOptions() picks the buttons. Taps
 * either call the shared view model or pass confirmAgreement() and push the next screen. The flags
 * and stored results are plain members, so this code has to stay on the main actor.
 */
#include "src/Pages/Login/LoginViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewController.hpp"
#include "src/Pages/Login/SignUpViewController.hpp"
#include "src/Pages/Login/Views/LoginCheckBox.hpp"
#include "src/Pages/Login/Views/LogoView.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"
#include "src/Views/UIKit/VTLoadingToastView.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/PresentationHelpers.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/foundation/ViewAnimationHelpers.hpp"

#include <cstdlib>
#include <limits>

namespace {

// The primary button's title: white on its dark fill in light mode, near-black on its light fill in
// dark mode.
const UIKit::UIColor& loginPrimaryButtonText() {
    static const UIKit::UIColor color =
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xFFFFFF), UIKit::UIColor::fromHex(0x0F0F0F));
    return color;
}

// Every choice is a capsule, whatever its height.
void styleCapsule(VTButton& button) {
    button.autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
}

bool loginIsCN(RegionManager::Region region) { return region == RegionManager::Region::CN; }

// The screen is taken by value so that the coroutine frame owns it while prepareLoginOptions(), a
// member that uses this after each wait, is suspended.
Concurrency::Task<void> loginScreenSetUp(std::shared_ptr<LoginViewController> screen) {
    auto prepare = screen->prepareLoginOptions();
    co_await std::move(prepare);
}

}  // namespace

LoginViewController::Environment LoginViewController::appEnvironment() {
    Environment environment;
    // The region the screen waits for is the one a sign-up sends.
    environment.region = environment.viewModel.region;
    // Ending the process sits behind a member, so an Environment passed to make() can put another
    // function in its place.
    environment.exitProcess = [] { std::exit(0); };
    return environment;
}

// Set-up starts after make_shared has returned, because it reaches vm(), which calls
// shared_from_this() and needs an owning shared_ptr. Constructing the screen without make() would
// leave it with neither views nor choices.
std::shared_ptr<LoginViewController> LoginViewController::make(bool isGuestLogin, Environment environment) {
    auto screen = std::make_shared<LoginViewController>(Token{}, isGuestLogin, std::move(environment));
    screen->build();
    // The set-up's frame holds the screen until it ends, or until it is dropped unfinished (a
    // declined consent leaves nothing to resume it): neither the screen nor the body the task keeps
    // holds the task.
    const std::weak_ptr<LoginViewController> weak = screen;
    (void)Concurrency::spawnOnMainActor([weak] { return loginScreenSetUp(weak.lock()); });
    return screen;
}

LoginViewController::LoginViewController(Token, bool isGuestLogin, Environment environment)
    : environment_(std::move(environment)),
      splashView_(std::make_shared<LogoView>()),
      logoWrapper_(UIKit::UIView::make()),
      loadingToastView_(std::make_shared<VTLoadingToastView>()),
      operationWrapper_(AutoStackLayout::make(AutoStackLayout::Direction::vertical)),
      isGuestLogin_(isGuestLogin),
      baseButtonFont_(UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium)) {}

// The first layout is the splash alone: the logo wrapper fills the container and the stack of
// choices is still empty. Both constraint lists are kept in members because revealLoginOptions()
// has to switch them off again.
void LoginViewController::build() {
    (void)view();
    setupHelpButton(Palette::textCaption());
    // Hidden but already in place; the reveal animation brings it to full alpha.
    helpButton()->setAlpha(0);
    auto& container = *containerView();
    container.addSubview(logoWrapper_);
    container.addSubview(operationWrapper_);
    // Added last, so the toast is drawn above the logo and the choices.
    container.addSubview(loadingToastView_);
    logoWrapper_->addSubview(splashView_);
    // The casts give the braced list one element type, which the loop needs to deduce it. Each of
    // these views is placed by constraints, and leaving the autoresizing translation on would add
    // constraints that fight them.
    for (auto* v : {logoWrapper_.get(), static_cast<UIKit::UIView*>(splashView_.get()),
                    static_cast<UIKit::UIView*>(operationWrapper_.get()),
                    static_cast<UIKit::UIView*>(loadingToastView_.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    logoConstraints_ = {
        logoWrapper_->topAnchor().constraintEqualTo(container.topAnchor()),
        logoWrapper_->leadingAnchor().constraintEqualTo(container.leadingAnchor()),
        logoWrapper_->trailingAnchor().constraintEqualTo(container.trailingAnchor()),
        logoWrapper_->bottomAnchor().constraintEqualTo(container.bottomAnchor()),
    };
    // There is no top edge here: the empty stack just rests at the bottom. Its tie to the logo
    // wrapper comes with the reveal.
    operationConstraints_ = {
        operationWrapper_->bottomAnchor().constraintEqualTo(container.safeAreaLayoutGuide().bottomAnchor()),
        operationWrapper_->leadingAnchor().constraintEqualTo(container.leadingAnchor()),
        operationWrapper_->trailingAnchor().constraintEqualTo(container.trailingAnchor()),
    };
    UIKit::NSLayoutConstraint::activate(logoConstraints_);
    UIKit::NSLayoutConstraint::activate(operationConstraints_);
    // These hold in both layouts, so they are not stored. The logo is centred in its wrapper and
    // raised by 22 points: in a wrapper 800 high its centre is at 378. When the reveal shrinks the
    // wrapper, the logo moves up with it.
    UIKit::NSLayoutConstraint::activate({
        splashView_->centerXAnchor().constraintEqualTo(logoWrapper_->centerXAnchor()),
        splashView_->centerYAnchor().constraintEqualTo(logoWrapper_->centerYAnchor(), -22),
        loadingToastView_->centerXAnchor().constraintEqualTo(container.centerXAnchor()),
        loadingToastView_->centerYAnchor().constraintEqualTo(container.centerYAnchor()),
    });
    loadingToastView_->setAlpha(0);
}

// Runs at each appearance, so the bar is shown again after a return from a page that hid it.
void LoginViewController::viewWillAppear(bool animated) {
    BaseLoginViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

// Can run many times, as the user comes back from pushed screens. appeared_ stays true after the
// first time, and what has to happen once is guarded separately below.
void LoginViewController::viewDidAppear(bool animated) {
    BaseLoginViewController::viewDidAppear(animated);
    appeared_ = true;
    // The callback is taken out before it is called, so a later appearance finds null and does not
    // reveal the choices a second time.
    if (auto appeared = std::exchange(onAppeared_, nullptr)) appeared();
    // Also covers a set-up that finished before the screen appeared: the line above has just
    // revealed the choices, and no toast is due.
    if (regionInfoIsReady_) return;
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    // The toast is for slow set-ups only. Ready 2 seconds after appearing, nothing is shown; ready
    // after 5, the toast is up from second 3 until prepareLoginOptions() fades it out. The weak
    // pointer lets the screen go during the wait.
    Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
        auto wait = Concurrency::sleep(std::chrono::seconds(3));
        const auto slept = co_await std::move(wait);
        // A sleep that reports it did not run its course ends the task without a toast.
        if (!slept) co_return;
        const auto self = weak.lock();
        // Asked again after the wait, since the set-up may have finished meanwhile and already
        // faded the toast out.
        if (self && !self->regionInfoIsReady_) self->showLoadingToast();
    });
}

// The starting state, transparent and at 110 percent, is set outside the animation. The closure
// then sets the end state, so the toast shrinks into place while it fades in.
void LoginViewController::showLoadingToast() {
    loadingToastView_->setAlpha(0);
    loadingToastView_->setTransform(UIKit::CGAffineTransform::scale(1.1, 1.1));
    const std::weak_ptr<VTLoadingToastView> weak = loadingToastView_;
    UIKit::UIView::animate(0.24, 0, UIKit::UIViewAnimationOptions::curveEaseOut, [weak] {
        if (const auto view = weak.lock()) {
            view->setAlpha(1);
            view->setTransform(UIKit::CGAffineTransform::identity());
        }
    });
}

// Gathers what the choices depend on. The region comes first because the pre-login and the consent
// both take it. The screen then shows either now or at its first appearance, whichever is later.
Concurrency::Task<void> LoginViewController::prepareLoginOptions() {
    auto lookUp = environment_.region();
    const RegionManager::Region region = co_await std::move(lookUp);
    // The carrier's pre-login runs while the launch consent is asked.
    const auto model = vm();
    // The view model is captured by value, so the task has its own hold on it and needs nothing
    // from the screen.
    auto prelogin =
        Concurrency::spawnOnMainActor([model, region]() { return model->preloginIfEnabled(region); });
    auto privacy = checkPrivacy(region);
    co_await std::move(privacy);
    // Awaited after the consent although it was started before it, so the wait is the longer of
    // the two and not their sum: a consent of 4 seconds and a pre-login of 3 take 4 in all.
    auto preloginResult = prelogin.value();
    auto oneTapLoginInfo = co_await std::move(preloginResult);
    // No co_await follows, so on the main actor neither viewDidAppear() nor the toast's timer can
    // come in between. The flag, the results and the test of appeared_ are seen as one step.
    regionInfoIsReady_ = true;
    fadeOut(*loadingToastView_);
    region_ = region;
    oneTapLoginInfo_ = std::move(oneTapLoginInfo);
    if (appeared_) {
        revealLoginOptions(region, oneTapLoginInfo_);
        co_return;
    }
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    // The screen owns this callback, so it captures the screen weakly. The one-tap result is read
    // from the member when the callback runs, not copied here.
    onAppeared_ = [weak, region] {
        if (const auto self = weak.lock()) self->revealLoginOptions(region, self->oneTapLoginInfo_);
    };
}

// Moves from the splash to the choices. The logo wrapper gives up its bottom edge, and the stack,
// now filled, sits between it and the safe area; the logo gets the height the choices leave free.
void LoginViewController::revealLoginOptions(RegionManager::Region region,
                                             const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo) {
    layoutLoginOptions(region, oneTapLoginInfo);
    // Settles the new buttons under the old constraints first. Without it their first placement
    // would be swept into the animation below and they would fly in from nowhere.
    view()->layoutIfNeeded();
    operationWrapper_->setAlpha(0);
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    UIKit::UIView::animate(0.6, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        auto& container = *self->containerView();
        // The old sets go before the new ones are switched on: the wrapper's old bottom edge, tied
        // to the container, would contradict a stack placed below it.
        UIKit::NSLayoutConstraint::deactivate(self->logoConstraints_);
        UIKit::NSLayoutConstraint::deactivate(self->operationConstraints_);
        self->logoConstraints_ = {
            self->logoWrapper_->topAnchor().constraintEqualTo(container.safeAreaLayoutGuide().topAnchor()),
            self->logoWrapper_->leadingAnchor().constraintEqualTo(container.leadingAnchor()),
            self->logoWrapper_->trailingAnchor().constraintEqualTo(container.trailingAnchor()),
        };
        self->operationConstraints_ = {
            self->operationWrapper_->topAnchor().constraintEqualTo(self->logoWrapper_->bottomAnchor()),
            self->operationWrapper_->leadingAnchor().constraintEqualTo(container.leadingAnchor()),
            self->operationWrapper_->trailingAnchor().constraintEqualTo(container.trailingAnchor()),
            self->operationWrapper_->bottomAnchor().constraintEqualTo(container.safeAreaLayoutGuide().bottomAnchor()),
        };
        UIKit::NSLayoutConstraint::activate(self->logoConstraints_);
        UIKit::NSLayoutConstraint::activate(self->operationConstraints_);
        self->helpButton()->setAlpha(1);
        // Changing constraints moves nothing by itself. Laying out inside the animation closure is
        // what makes the new frames animate.
        self->view()->layoutIfNeeded();
    });
    const std::weak_ptr<AutoStackLayout> choices = operationWrapper_;
    // A second animation on the same stack, begun 0.2 seconds later: the movement ends at 0.6
    // seconds and the fade at 0.8, so the choices come into view while the logo is still moving.
    UIKit::UIView::animate(0.6, 0.2, UIKit::UIViewAnimationOptions::none, [choices] {
        if (const auto stack = choices.lock()) stack->setAlpha(1);
    });
}

// Picks the choices and their order. The stack and the button list are emptied first, so a second
// call would replace the choices and not double them.
void LoginViewController::layoutLoginOptions(RegionManager::Region region,
                                             const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo) {
    operationWrapper_->removeAllStackSubviews();
    loginButtons_.clear();
    const bool isCN = loginIsCN(region);
    // Asked now: the choices are laid out once.
    const bool hasWechat = isCN && Vendor::WeChatClient::shared()->isWXAppInstalled();
    // In this region one choice has the primary look. With a one-tap result it is one-tap, and
    // WeChat, if installed, is secondary. Without one it is WeChat, with the code login as
    // secondary, or the code login itself when WeChat is missing. The one-tap case has no code
    // button of its own, because its change-number button leads there.
    if (isCN && oneTapLoginInfo) {
        addOneTapLogin(*oneTapLoginInfo, RegionManager::Region::CN);
        if (hasWechat) addWechatButton(false, RegionManager::Region::CN);
    } else if (isCN) {
        if (hasWechat) addWechatButton(true, RegionManager::Region::CN);
        addCodeLoginButton(RegionManager::Region::CN, !hasWechat);
    }
    // Outside that region the order is Google, Apple, password, sign-up, all with the secondary
    // look.
    if (!isCN) addGoogleButton();
    addAppleButton(isCN ? RegionManager::Region::CN : region);
    addPasswordButton(isCN ? RegionManager::Region::CN : region);
    if (!isCN) addSignUpButton();
    // Filled in before reportPageShow(), so the report describes the choices just laid out. A
    // one-tap result counts only where the one-tap button is offered.
    pageShowInfo_ = PageShowInfo{isCN, hasWechat, isCN && oneTapLoginInfo.has_value()};
    pageName_ = VTEvent::Properties::PageName::loginEntry;
    reportPageShow();

    // Adds to the 14 points that addLoginButton() leaves after each button, so the checkbox row
    // starts 24 points below the last one.
    operationWrapper_->addPadding(10);
    auto row = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    const auto& box = checkBox();
    row->addStackSubview(box).pinLastSubviewToEnd();
    operationWrapper_->addStackSubview(row).insetLastSubviewAcrossAxis(32);
    operationWrapper_->addPadding(8);
    // The checkbox may be narrower than its row but not wider, which makes long agreement text
    // wrap. It has to be in the row by now, since a constraint needs a common ancestor when it is
    // activated.
    box->widthAnchor().constraintLessThanOrEqualTo(row->widthAnchor())->setActive(true);
    // No one-tap details are passed even when there are some; confirmAgreement() adds them for its
    // one-tap text.
    box->setAttributedText(makeAgreementText(region, std::nullopt, 13, 20));
    operationWrapper_->pinLastSubviewToEnd();
}

// The last subview is still the button after the padding, so the height applies to it. Each call
// takes up 64 points: 50 for the button and 14 below it.
void LoginViewController::addLoginButton(const std::shared_ptr<VTButton>& button) {
    operationWrapper_->addStackSubview(button).insetLastSubviewAcrossAxis(32).addPadding(14).setLastSubviewHeight(50);
    loginButtons_.push_back(button);
}

// For icons that take the title's colour. The Google and WeChat buttons build their own config,
// because their logos can keep their own colours.
std::shared_ptr<VTButton> LoginViewController::makeIconButton(const std::string& titleKey, UIKit::UIImagePtr icon,
                                                              const UIKit::UIColor& titleColor, bool primary) {
    auto button = VTButton::make();
    button->apply(makeIconConfig(titleKey, std::move(icon), titleColor, true));
    if (primary)
        stylePrimary(*button);
    else
        styleSecondary(*button);
    // The label text lives in the config, so the spoken name is set on the button itself.
    button->accessibilityLabel = Foundation::localizedString(titleKey);
    return button;
}

// Common base of the icon buttons. A null icon is allowed and leaves only the label, which the
// one-tap button relies on. Callers add their own loading publisher; disabling is the same for
// each of them.
std::shared_ptr<VTButton::IconTitleConfig> LoginViewController::makeIconConfig(const std::string& titleKey,
                                                                              UIKit::UIImagePtr icon,
                                                                              const UIKit::UIColor& titleColor,
                                                                              bool tinted) {
    auto config = std::make_shared<VTButton::IconTitleConfig>(Foundation::localizedString(titleKey), titleColor,
                                                              baseButtonFont_, 1);
    config->inset = UIKit::UIEdgeInsets::all(12);
    config->iconPadding = 4;
    if (icon) {
        // Template mode draws the icon's shape in the tint colour and drops its own colours, so an
        // untinted logo must keep the image as it is.
        auto imageView = UIKit::UIImageView::make(
            tinted ? icon->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : icon);
        if (tinted) imageView->setTintColor(titleColor);
        config->image = std::make_pair(imageView, UIKit::CGSize{28, 28});
    }
    config->showLable = true;
    config->hideLabelIfCompact = false;
    // Each choice built here follows the one disableLogin, so while it is true they are disabled
    // together.
    config->disable = vm()->disableLogin.publisher();
    return config;
}

// The config brings its own label. Its font is set first, and its line break mode goes into the
// attributes, because attributed text takes wrapping from the paragraph style.
std::shared_ptr<VTButton::TitleConfig> LoginViewController::makeTitleConfig(const std::string& title,
                                                                            const UIKit::UIFontPtr& font,
                                                                            UIKit::CGFloat lineHeight,
                                                                            const UIKit::UIColor& color) {
    auto config = std::make_shared<VTButton::TitleConfig>();
    auto& label = *config->titleLb();
    label.setFont(font);
    auto attributes = fixedLineHeightAttributes(font, lineHeight, UIKit::NSTextAlignment::center, label.lineBreakMode());
    attributes.foregroundColor = color;
    label.setAttributedText(UIKit::NSAttributedString(title, attributes));
    return config;
}

void LoginViewController::styleFilled(VTButton& button, const UIKit::UIColor& fill) {
    button.setBackgroundColor(fill);
    button.stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    styleCapsule(button);
}

// The border has the colour of the fill, so it does not show as a line.
void LoginViewController::stylePrimary(VTButton& button) {
    button.apply(std::make_shared<VTButton::BorderConfig>(Palette::buttonInvertedBackground()));
    styleFilled(button, Palette::buttonInvertedBackground());
}

// Leaves the background unset and shows a press through the background colour, where styleFilled()
// dims the button.
void LoginViewController::styleSecondary(VTButton& button) {
    button.apply(std::make_shared<VTButton::BorderConfig>(Palette::borderPrimary()));
    button.stateChangeConfig = std::make_pair(VTButton::highlightBackground(Palette::fillInput(), UIKit::UIColor::clear()),
                                              VTButton::StateChangeConfig::animateTouchDown);
    styleCapsule(button);
}

// Kept apart from addAppleButton(), so the config can be made without a new button.
std::shared_ptr<VTButton::IconTitleConfig> LoginViewController::makeAppleButtonConfig() {
    auto config = makeIconConfig("appleLoginButton", Asset::Auth::apple().image(), Palette::textPrimary(), true);
    config->loading = vm()->isAppleLogingin.publisher();
    return config;
}

// The region is copied into the closure, so the tap uses the one the choices were laid out for.
// The screen is captured weakly because it holds the button, here and in the other add methods.
void LoginViewController::addAppleButton(RegionManager::Region region) {
    auto button = VTButton::make();
    button->apply(makeAppleButtonConfig());
    styleSecondary(*button);
    button->accessibilityLabel = Foundation::localizedString("appleLoginButton");
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    button->setOnTap([weak, region] {
        if (const auto self = weak.lock()) self->vm()->loginWithApple(region);
    });
    addLoginButton(button);
}

void LoginViewController::addGoogleButton() {
    auto button = VTButton::make();
    // The logo is not tinted and keeps its own colours; the title colour applies to the text
    // alone.
    auto config = makeIconConfig("googleLoginButton", Asset::Auth::google().image(), Palette::textPrimary(), false);
    // Set before apply(), like the loading publishers of the other buttons. Each login has its
    // own, so the spinner shows on the button that was tapped.
    config->loading = vm()->isGoogleLogingin.publisher();
    button->apply(config);
    styleSecondary(*button);
    button->accessibilityLabel = Foundation::localizedString("googleLoginButton");
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    button->setOnTap([weak] {
        if (const auto self = weak.lock()) self->vm()->loginWithGoogle();
    });
    addLoginButton(button);
}

void LoginViewController::addPasswordButton(RegionManager::Region region) {
    auto button = makeIconButton("passwordLoginButton", Asset::Login::lock().image(), Palette::textPrimary(), false);
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    button->setOnTap([weak, region] {
        if (const auto self = weak.lock()) self->onPasswordLoginTap(region);
    });
    addLoginButton(button);
}

void LoginViewController::addCodeLoginButton(RegionManager::Region region, bool isPrimary) {
    // Title and icon colour must change with the look: the primary fill is the inverted
    // background, on which the normal text colour would not stand out.
    auto button = makeIconButton("verificationCodeLoginButton", Asset::Login::mobile().image(),
                                 isPrimary ? loginPrimaryButtonText() : Palette::textPrimary(), isPrimary);
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    button->setOnTap([weak, region] {
        if (const auto self = weak.lock()) self->onCodeLoginTap(region);
    });
    addLoginButton(button);
}

// Its primary look is a green fill instead of stylePrimary(), so the title, the logo and the
// spinner turn white with it.
void LoginViewController::addWechatButton(bool isPrimary, RegionManager::Region region) {
    static const UIKit::UIColor wechatGreen = UIKit::UIColor::fromHex(0x22C55E);
    const auto& white = UIKit::UIColor::white();
    auto button = VTButton::make();
    // The primary look tints the logo white; the secondary keeps its own colours.
    auto config = makeIconConfig("wechatLoginButton", Asset::Auth::wechat().image(),
                                 isPrimary ? white : Palette::textPrimary(), isPrimary);
    config->loading = vm()->isWXLogingin.publisher();
    if (isPrimary) config->loadingColor = white;
    button->apply(config);
    if (isPrimary)
        styleFilled(*button, wechatGreen);
    else
        styleSecondary(*button);
    button->accessibilityLabel = Foundation::localizedString("wechatLoginButton");
    const std::weak_ptr<LoginViewController> weak =
        std::static_pointer_cast<LoginViewController>(shared_from_this());
    addTapGesture(*button, [weak, region] {
        if (const auto self = weak.lock()) self->vm()->loginWithWechat(region);
    });
    addLoginButton(button);
}

// A small button beside the number, not one of the main choices: it skips addLoginButton() and so
// gets no 50-point height. Its size comes from the text and insets: a line of 16.8, which is 12
// times 1.4, plus 4 above and 4 below makes 24.8.
std::shared_ptr<VTButton> LoginViewController::makeChangeNumberButton(RegionManager::Region region) {
    auto button = VTButton::make();
    const std::string title = Foundation::localizedString("oneClickLoginChangePhoneNumberButton");
    auto config = makeTitleConfig(title, UIKit::UIFont::systemFont(12, UIKit::UIFontWeightMedium), 16.8,
                                  Palette::textSecondary());
    config->inset = UIKit::UIEdgeInsets{4, 8, 4, 8};
    button->apply(config);
    styleFilled(*button, Palette::fillSecondary());
    button->accessibilityLabel = title;
    const std::weak_ptr<LoginViewController> weak =
        std::static_pointer_cast<LoginViewController>(shared_from_this());
    // Another number means another way in: the tap goes to the code login, agreement check
    // included.
    addTapGesture(*button, [weak, region] {
        if (const auto self = weak.lock()) self->onCodeLoginTap(region);
    });
    return button;
}

// Builds the number with its change button, the carrier's line below and the login button under
// both. The button is made first but added last, which is what puts it at the bottom.
void LoginViewController::addOneTapLogin(const VTCarrierLogin::PreloginResponse& info,
                                         RegionManager::Region region) {
    auto button = VTButton::make();
    auto config = makeIconConfig("oneClickLoginButton", nullptr, loginPrimaryButtonText(), false);
    config->loading = vm()->isOneTapLogingin.publisher();
    // The spinner has to contrast with the inverted fill, which is dark in light mode and light in
    // dark mode.
    config->loadingColor =
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xFFFFFF), UIKit::UIColor::fromHex(0x333333));
    button->apply(config);
    stylePrimary(*button);
    button->accessibilityLabel = Foundation::localizedString("oneClickLoginButton");
    const std::weak_ptr<LoginViewController> weak =
        std::static_pointer_cast<LoginViewController>(shared_from_this());
    button->setOnTap([weak] {
        if (const auto self = weak.lock()) self->vm()->oneTapLogin();
    });

    // Builds fresh attributes for each label, so the two differ in colour and share the centred
    // paragraph.
    const auto centredText = [](UIKit::UIColor colour) {
        UIKit::NSAttributes attributes;
        attributes.foregroundColor = colour;
        UIKit::NSParagraphStyle paragraph;
        paragraph.alignment = UIKit::NSTextAlignment::center;
        attributes.paragraphStyle = paragraph;
        return attributes;
    };
    auto number = VTDynamicTextLabel::make(UIKit::UIFont::systemFont(26, UIKit::UIFontWeightSemibold),
                                           centredText(Palette::textPrimary()));
    // A scale and not a fixed height: 26-point text gets lines of 33.8, and the 13-point carrier
    // line below gets 16.9.
    number->setLineHeight(LineHeight::scale(1.3));
    number->setTextAlignment(UIKit::NSTextAlignment::center);
    number->adjustsFontSizeToFitWidth = false;
    number->setRawText(info.securityPhone);
    // 1000 is the required priority. The number neither stretches nor gets squeezed, so the change
    // button stays right beside it and the digits are not cut to make room.
    number->setContentHuggingPriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    number->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    oneTapNumberLabel_ = number;
    auto carrierLine =
        VTDynamicTextLabel::make(UIKit::UIFont::systemFont(13), centredText(Palette::textTertiary()));
    carrierLine->setLineHeight(LineHeight::scale(1.3));
    // Zero lines means no limit, so a long carrier text wraps.
    carrierLine->setNumberOfLines(0);
    carrierLine->setTextAlignment(UIKit::NSTextAlignment::center);
    carrierLine->setRawText(info.sloganText());
    carrierLine->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    changeNumberButton_ = makeChangeNumberButton(region);

    // Left to right: 20 points, the number, 8 points, the change button, which ends the row.
    auto numberRow = AutoStackLayout::make(AutoStackLayout::Direction::horizontal);
    numberRow->addPadding(20);
    numberRow->addStackSubview(oneTapNumberLabel_).insetLastSubviewAcrossAxis(0);
    numberRow->addPadding(8);
    numberRow->addStackSubview(changeNumberButton_);
    numberRow->pinLastSubviewToEnd();
    auto block = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    block->addStackSubview(numberRow);
    block->addPadding(8);
    block->addStackSubview(carrierLine).insetLastSubviewAcrossAxis(0);
    block->pinLastSubviewToEnd();
    operationWrapper_->addStackSubview(block).insetLastSubviewAcrossAxis(32);
    operationWrapper_->addPadding(24);
    addLoginButton(button);
}

// Runs up to twice for one tap. With the box unchecked, confirmAgreement() shows the alert and
// returns false, and this call ends. After consent the box is checked and the callback runs the
// method again, which now gets past the check. The click is tracked after the check, so it counts
// once, and not at all if the user cancels.
void LoginViewController::onPasswordLoginTap(RegionManager::Region region) {
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    if (!confirmAgreement(false, [weak, region] {
            if (const auto self = weak.lock()) self->onPasswordLoginTap(region);
        }))
        return;
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::navigatePwdLogin,
                                   VTEvent::Properties::PageName::loginEntry);
    // The pushed screen gets the same view model, so both see one state, disableLogin included.
    if (auto* navigation = navigationController())
        navigation->pushViewController(PasswordLoginViewController::make(vm(), region), true);
}

void LoginViewController::addSignUpButton() {
    auto button = VTButton::make();
    const std::string title = Foundation::localizedString("signUpTitle");
    // The line height is again 1.4 times the font size: 17 gives 23.8.
    auto config = makeTitleConfig(title, UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium), 23.8,
                                  Palette::textPrimary());
    config->disable = vm()->disableLogin.publisher();
    button->apply(config);
    styleSecondary(*button);
    button->accessibilityLabel = title;
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    addTapGesture(*button, [weak] {
        if (const auto self = weak.lock()) self->onSignUpTap();
    });
    addLoginButton(button);
}

// Same two-pass pattern as onPasswordLoginTap(), but without a region, as the sign-up screen takes
// none.
void LoginViewController::onSignUpTap() {
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    if (!confirmAgreement(false, [weak] {
            if (const auto self = weak.lock()) self->onSignUpTap();
        }))
        return;
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::navigateRegister,
                                   VTEvent::Properties::PageName::loginEntry);
    if (auto* navigation = navigationController()) navigation->pushViewController(SignUpViewController::make(vm()), true);
}

// Shared by the code login button and the one-tap block's change-number button; both go through
// the agreement check and are tracked as the same click.
void LoginViewController::onCodeLoginTap(RegionManager::Region region) {
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    if (!confirmAgreement(false, [weak, region] {
            if (const auto self = weak.lock()) self->onCodeLoginTap(region);
        }))
        return;
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::navigateSmsLogin,
                                   VTEvent::Properties::PageName::loginEntry);
    if (auto* navigation = navigationController())
        navigation->pushViewController(
            PasscodeVerifyViewController::make(vm(), PasscodeVerifyTypes::Login{}, region), true);
}

// True means go on now; false means an alert is up and onAgree will run if the user accepts.
// Callers must return on false and leave the rest to onAgree. With oneTap the alert is shown even
// if the box is checked, because its text also covers the carrier's details. Before the region is
// known the text falls back to the one for CN.
bool LoginViewController::confirmAgreement(bool oneTap, std::function<void()> onAgree) {
    if (!oneTap && checkBox()->checked()) return true;
    const auto text = makeAgreementText(region_.value_or(RegionManager::Region::CN),
                                        oneTap ? oneTapLoginInfo_ : std::nullopt, 14, 19.6);
    // Disabled while the alert is up. Both the accept and the cancel handler must enable it again,
    // or help would stay dead after the alert closes.
    if (helpButton()) helpButton()->setEnabled(false);
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("termAndPrivacyPolicy");
    config.subtitle = AlertManager::AlertConfig::Subtitle::attributedString(text);
    // The page is presented from the alert's own controller, since this screen is already
    // presenting the alert and UIKit does not present a second controller from it.
    config.onLinkClick = [weak](const Foundation::URL& url) {
        const auto self = weak.lock();
        if (!self || !self->privacyAlertDismissable_) return;
        if (const auto alert = self->privacyAlertDismissable_->viewController.lock())
            presentSafari(*alert, url.absoluteString());
    };
    config.okButtonTitle = Foundation::localizedString("agreeAndContinue");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = Palette::textLink();
    config.onOk = [weak, onAgree = std::move(onAgree)]() -> Concurrency::Task<void> {
        if (const auto self = weak.lock()) {
            if (self->helpButton()) self->helpButton()->setEnabled(true);
            // Has to come before onAgree runs: the repeated tap handler tests the box, and an
            // unchecked one would bring the alert straight back.
            self->checkBox()->setChecked(true);
            // After the alert's own action has finished.
            if (onAgree) Concurrency::MainActor::post(onAgree);
        }
        co_return;
    };
    // Cancelling leaves the box unchecked and drops onAgree, so the tap has no further effect.
    config.onCancel = [weak] {
        if (const auto self = weak.lock(); self && self->helpButton()) self->helpButton()->setEnabled(true);
    };
    config.dismissAfterOk = true;
    config.dismissAfterCancel = true;
    // Lets go of the alert's handle once it is off the screen; until then onLinkClick needs it to
    // find the controller to present from.
    config.onDismissCompletion = [weak] {
        if (const auto self = weak.lock()) self->privacyAlertDismissable_.reset();
    };
    privacyAlertDismissable_ = AlertManager::shared().show(config);
    return false;
}

// Made on first use, because shared_from_this() does not work in the constructor. The screen's own
// region look-up, when set, replaces the view model's, so the choices on show and the requests the
// view model makes rest on the same source.
const std::shared_ptr<LoginViewModel>& LoginViewController::vm() {
    if (!vm_) {
        auto environment = environment_.viewModel;
        if (environment_.region) environment.region = environment_.region;
        vm_ = LoginViewModel::make(std::static_pointer_cast<UIKit::UIViewController>(shared_from_this()),
                                   std::move(environment));
    }
    return vm_;
}

// Made on first use and kept, so a new layout reuses the same box and the user's check mark
// survives.
const std::shared_ptr<LoginCheckBox>& LoginViewController::checkBox() {
    if (checkBox_) return checkBox_;
    const std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    checkBox_ = LoginCheckBox::make([weak](const Foundation::URL& url) {
        if (const auto self = weak.lock()) presentSafari(*self, url.absoluteString());
    });
    const std::weak_ptr<LoginCheckBox> box = checkBox_;
    // The subscription is stored in the box itself, so the closure holds the box weakly; a strong
    // pointer would make the box keep itself alive. While a login runs the box is dimmed and
    // ignores touches, so consent cannot change midway.
    vm()->disableLogin.sink([box](bool disabled) {
                         if (const auto row = box.lock()) {
                             row->setUserInteractionEnabled(!disabled);
                             row->setAlpha(disabled ? 0.5 : 1);
                         }
                     })
        .store(checkBox_->cancels);
    return checkBox_;
}
