#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIImage.hpp"
#include "src/Pages/Login/BaseLoginViewController.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/network/RegionManager.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AutoStackLayout;
class LoginCheckBox;
class LogoView;
class VTButton;
class VTLoadingToastView;
namespace UIKit {
class UILabel;
}

// The first screen of every sign-in: the splash mark until the region is known, then the sign-in
// choices of the region and the agreement row. No sign-in starts before the user has accepted the
// terms, by the box or in the agreement alert. In mainland China it first asks for the launch
// privacy consent. Main thread.
class LoginViewController final : public BaseLoginViewController {
  public:
    // What the screen reads outside itself; tests put their own in.
    struct Environment {
        // The resolved region: the launch lookup's answer.
        std::function<Concurrency::Task<RegionManager::Region>()> region;
        LoginViewModel::Environment viewModel = LoginViewModel::appEnvironment();
        // Ends the process when the launch privacy terms are declined.
        std::function<void()> exitProcess;
    };
    static Environment appEnvironment();

    // Builds the screen and starts its set-up.
    static std::shared_ptr<LoginViewController> make(bool isGuestLogin, Environment environment = appEnvironment());
    struct Token {};  // make() is the way to create one
    LoginViewController(Token, bool isGuestLogin, Environment environment);

    std::string_view className() const override { return "LoginViewController"; }
    bool isGuestLogin() const { return isGuestLogin_; }

    std::optional<VTEvent::Properties::PageName> pageName() const override { return pageName_; }
    std::optional<PageShowInfo> pageShowInfo() const override { return pageShowInfo_; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // True when the user has agreed already; else shows the agreement alert and calls onAgree once
    // the user agrees. The one-tap sign-in always asks.
    bool confirmAgreement(bool oneTap, std::function<void()> onAgree);

    const std::shared_ptr<LoginViewModel>& vm();
    const std::shared_ptr<LoginCheckBox>& checkBox();
    const std::shared_ptr<AutoStackLayout>& operationWrapper() const { return operationWrapper_; }
    const std::shared_ptr<LogoView>& splashView() const { return splashView_; }
    const std::shared_ptr<VTLoadingToastView>& loadingToastView() const { return loadingToastView_; }
    const std::optional<RegionManager::Region>& region() const { return region_; }
    bool regionInfoIsReady() const { return regionInfoIsReady_; }
    const std::vector<std::shared_ptr<VTButton>>& loginButtons() const { return loginButtons_; }
    bool hasPrivacyAlert() const { return privacyAlertDismissable_ != nullptr; }
    bool hasLaunchPrivacyAlert() const { return chinesePrivacyAlertDismissable_ != nullptr; }

    void showLoadingToast();
    void addLoginButton(const std::shared_ptr<VTButton>& button);
    void layoutLoginOptions(RegionManager::Region region,
                            const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo);
    void addAppleButton(RegionManager::Region region);
    std::shared_ptr<VTButton::IconTitleConfig> makeAppleButtonConfig();
    void addGoogleButton();
    void onPasswordLoginTap(RegionManager::Region region);
    void addPasswordButton(RegionManager::Region region);
    void onSignUpTap();
    void addSignUpButton();
    void onCodeLoginTap(RegionManager::Region region);
    void addCodeLoginButton(RegionManager::Region region, bool isPrimary);
    void addWechatButton(bool isPrimary, RegionManager::Region region);
    std::shared_ptr<VTButton> makeChangeNumberButton(RegionManager::Region region);
    void addOneTapLogin(const VTCarrierLogin::PreloginResponse& info, RegionManager::Region region);
    const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo() const {
        return oneTapLoginInfo_;
    }
    // The one-tap block's number label and change-number chip, when laid out.
    const std::shared_ptr<UIKit::UILabel>& oneTapNumberLabel() const { return oneTapNumberLabel_; }
    const std::shared_ptr<VTButton>& changeNumberButton() const { return changeNumberButton_; }

    Concurrency::Task<void> prepareLoginOptions();
    void revealLoginOptions(RegionManager::Region region,
                            const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo);
    UIKit::NSAttributedString makeAgreementText(RegionManager::Region region,
                                                const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo,
                                                UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight) const;

    // The launch privacy consent of mainland China; returns once agreed (declining ends the app).
    Concurrency::Task<void> checkPrivacy(RegionManager::Region region);
    UIKit::NSAttributedString launchPrivacyText(RegionManager::Region region) const;
    static std::string termsOfUseURL(RegionManager::Region region);
    static std::string privacyPolicyURL(RegionManager::Region region);
    // The deployment setting with the scheme and host of the policy pages, which the About screen
    // opens too.
    static constexpr const char* policyBaseURLSetting = "policy.baseURL";
    // The deployment setting with the address of one carrier's own terms page.
    static constexpr const char* cuccTermsURLSetting = "carrier.cuccTermsURL";

  private:
    void build();
    std::shared_ptr<VTButton> makeIconButton(const std::string& titleKey, UIKit::UIImagePtr icon,
                                             const UIKit::UIColor& titleColor, bool primary);
    std::shared_ptr<VTButton::IconTitleConfig> makeIconConfig(const std::string& titleKey, UIKit::UIImagePtr icon,
                                                             const UIKit::UIColor& titleColor, bool tinted);
    // One centred line of the title at a fixed line height.
    static std::shared_ptr<VTButton::TitleConfig> makeTitleConfig(const std::string& title,
                                                                  const UIKit::UIFontPtr& font,
                                                                  UIKit::CGFloat lineHeight,
                                                                  const UIKit::UIColor& color);
    // A fill that dims while pressed, in a capsule.
    static void styleFilled(VTButton& button, const UIKit::UIColor& fill);
    // The inverted fill and border of a primary button.
    static void stylePrimary(VTButton& button);
    // The border, the pressed background and the capsule of a secondary button.
    static void styleSecondary(VTButton& button);

    Environment environment_;
    std::shared_ptr<LogoView> splashView_;
    std::shared_ptr<UIKit::UIView> logoWrapper_;
    std::shared_ptr<VTLoadingToastView> loadingToastView_;
    std::shared_ptr<AutoStackLayout> operationWrapper_;
    std::shared_ptr<LoginCheckBox> checkBox_;
    std::unique_ptr<AlertManager::Dismissable> privacyAlertDismissable_;
    std::unique_ptr<AlertManager::Dismissable> chinesePrivacyAlertDismissable_;
    std::optional<VTEvent::Properties::PageName> pageName_;
    std::optional<PageShowInfo> pageShowInfo_;
    std::shared_ptr<LoginViewModel> vm_;
    bool isGuestLogin_;
    std::optional<RegionManager::Region> region_;
    std::optional<VTCarrierLogin::PreloginResponse> oneTapLoginInfo_;
    bool regionInfoIsReady_ = false;
    std::function<void()> onAppeared_;
    bool appeared_ = false;
    UIKit::UIFontPtr baseButtonFont_;
    std::vector<UIKit::NSLayoutConstraintPtr> logoConstraints_;
    std::vector<UIKit::NSLayoutConstraintPtr> operationConstraints_;
    std::vector<std::shared_ptr<VTButton>> loginButtons_;
    std::shared_ptr<UIKit::UILabel> oneTapNumberLabel_;
    std::shared_ptr<VTButton> changeNumberButton_;
    Combine::Cancellables cancellables_;
};
