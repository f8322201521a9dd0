#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/vendor/AppleSignInClient.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Login/Captcha/CaptchaAccount.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/Pages/Login/ViewModel/PasscodeVerifyCoordinator.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/network/RegionManager.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace AppModels {
struct User;
}
namespace UIKit {
class UINavigationController;
class UIViewController;
}
class AccountContext;
class CaptchaManager;
class GuestApi;

// The sign-in screens' model: one flag per kind of sign-in in progress, the requests behind the
// password, code and reset screens, their toasts and events, and the one end of every sign-in. The
// login screen creates it and is its delegate; the screens it opens share it. Main actor only.
class LoginViewModel final : public PasscodeVerifyCoordinator,
                             public std::enable_shared_from_this<LoginViewModel> {
  public:
    class BirthdayVC;

    // What the model reaches outside itself; tests put their own in.
    struct Environment {
        std::function<std::shared_ptr<GuestApi>()> guestApi;
        // Nothing when no identifier can be had (its source has told the user).
        std::function<Concurrency::Task<std::optional<std::string>>()> fetchDeviceId;
        // Creates, publishes and stores the account context.
        std::function<std::shared_ptr<AccountContext>(const AppModels::User&)> login;
        // Monotonic seconds.
        std::function<double()> now;
        // The region the launch lookup resolved; a sign-up waits for it.
        std::function<Concurrency::Task<RegionManager::Region>()> region;
        // The current locale's identifier.
        std::function<std::string()> localeIdentifier;
        // The screen that takes the code-entry screen's place once a reset code is verified; none
        // leaves the code-entry screen where it is.
        std::function<std::shared_ptr<UIKit::UIViewController>(const std::shared_ptr<LoginViewModel>&,
                                                               const CaptchaManagerTypes::Account&,
                                                               const std::string& passcode)>
            makeChangePasswordScreen;
        // The captcha a Google sign-in passes first, and the remote switch that asks for it.
        std::function<CaptchaManager&()> captcha;
        std::function<bool()> googleSignInCaptchaEnabled;
    };
    static Environment appEnvironment();

    static std::shared_ptr<LoginViewModel> make(std::weak_ptr<UIKit::UIViewController> delegate,
                                                Environment environment = appEnvironment());
    struct Token {};  // make() is the way to create one
    LoginViewModel(Token, std::weak_ptr<UIKit::UIViewController> delegate, Environment environment);

    // The login screen, whose navigation controller every screen change uses.
    std::weak_ptr<UIKit::UIViewController> delegate;
    bool isLogining = false;
    CurrentValuePublished<bool> isAppleLogingin{false};
    CurrentValuePublished<bool> isOneTapLogingin{false};
    CurrentValuePublished<bool> isWXLogingin{false};
    CurrentValuePublished<bool> isGoogleLogingin{false};
    CurrentValuePublished<bool> isPasswordLogingin{false};
    CurrentValuePublished<bool> isCheckingPasscode{false};
    CurrentValuePublished<bool> isChangingPassword{false};
    CurrentValuePublished<bool> isSigningUp{false};
    // True while any of the eight flags above is.
    CurrentValuePublished<bool> disableLogin{false};

    static bool anyFlagSet(bool a, bool b, bool c, bool d) { return a || b || c || d; }

    // The flows. Each returns at once and does nothing while a guarded flow or its own runs.
    void loginWithPassword(const std::string& email, const std::string& mobile, const std::string& password);
    void loginWithCode(const std::string& mobile, const std::string& passcode);
    void checkResetPasscode(const CaptchaManagerTypes::Account& account, const std::string& passcode);
    void resetPassword(const CaptchaManagerTypes::Account& account, const std::string& passcode,
                       const std::string& password);
    void signUp(const std::string& email, const std::string& passcode, const std::string& password);
    // The end of every sign-in: the account context, then the birthday step above the sign-in
    // screens, or the welcome page or the chat screen in their place.
    void didLogin(const AppModels::User& user);
    void submitPasscode(const PasscodeVerifyContext& context);

    // Sign in with Apple from the login screen's button, in the screen's region: the agreement,
    // the authorization, the service step; a new account binds a number on the code-entry screen.
    void loginWithApple(RegionManager::Region region);
    // The authorization's answer, taken at startedAt (monotonic seconds).
    void completeAppleAuthorization(
        const std::expected<Vendor::AppleSignInClient::Credential, Vendor::AppleSignInClient::Error>& result,
        double startedAt, RegionManager::Region region);
    Concurrency::Task<void> loginWithAppleToken(std::string idToken, RegionManager::Region region);
    // The code step of a new Apple account, from the code-entry screen.
    void verifyAppleMobile(const std::string& signature, const std::string& mobile, const std::string& passcode);
    // Google sign-in from the login screen's button: the agreement, the captcha, the client, the
    // service step.
    void loginWithGoogle();
    Concurrency::Task<void> runGoogleSignIn(std::shared_ptr<UIKit::UIViewController> presenter);
    Concurrency::Task<void> loginWithGoogleToken(std::string idToken, std::string rid, std::string hcaptchaToken);
    // The carrier's pre-login for the login screen: a record only when one-tap login is enabled, the
    // region is mainland China and the carrier answered. Never shows anything.
    Concurrency::Task<std::optional<VTCarrierLogin::PreloginResponse>> preloginIfEnabled(
        RegionManager::Region region);
    // The one-tap button: the terms alert, then the carrier's token exchanged for the user.
    void oneTapLogin();
    // The WeChat button: the agreement, then an authorization request to WeChat.
    void loginWithWechat(RegionManager::Region region);
    // WeChat's answer (sentAt: when the request went out, monotonic seconds).
    void completeWechatAuthorization(const Vendor::WeChatClient::AuthResponse& response, double sentAt);
    // The phone step of a new WeChat account.
    void verifyWechatMobile(const std::string& signature, const std::string& mobile,
                            const std::string& passcode);

    // PasscodeVerifyCoordinator
    const CurrentValuePublished<bool>& isCheckingPasscodeSubject() const override { return isCheckingPasscode; }
    const CurrentValuePublished<bool>& isLoginDisabledSubject() const override { return disableLogin; }
    void verify(const PasscodeVerifyContext& context) override { submitPasscode(context); }
    void cancel() override {}

    // The task of the last flow started, for whoever must wait for it.
    std::optional<Concurrency::TaskHandle<void>> lastFlow;

  private:
    // The chat screen, or the welcome page before it when it was never shown, as the whole stack.
    static void showChatOrWelcome(UIKit::UINavigationController& navigation);
    // One run of a guarded flow: its success mark and its start.
    struct Flow {
        bool success = false;
        double startedAt = 0;
    };
    static Combine::Publisher<bool, Combine::Never> isAnyOf(const CurrentValuePublished<bool>& a,
                                                            const CurrentValuePublished<bool>& b,
                                                            const CurrentValuePublished<bool>& c,
                                                            const CurrentValuePublished<bool>& d);
    // The guarded shape: the guard, the flags, the tap event, the task and the finish step.
    void runGuarded(const CurrentValuePublished<bool>& flag, VTEvent::Properties::PageName pageName,
                    VTEvent::Properties::LoginRequestType requestType,
                    std::function<Concurrency::Task<void>(std::shared_ptr<Flow>)> body);

    Concurrency::Task<void> passwordFlow(std::shared_ptr<Flow> flow, std::string email, std::string mobile,
                                         std::string password);
    Concurrency::Task<void> codeFlow(std::shared_ptr<Flow> flow, std::string mobile, std::string passcode);
    Concurrency::Task<void> checkResetFlow(std::shared_ptr<Flow> flow, CaptchaManagerTypes::Account account,
                                           std::string passcode);
    Concurrency::Task<void> resetFlow(std::shared_ptr<Flow> flow, CaptchaManagerTypes::Account account,
                                      std::string passcode, std::string password);
    Concurrency::Task<void> appleMobileFlow(std::shared_ptr<Flow> flow, std::string signature, std::string mobile,
                                            std::string passcode);
    Concurrency::Task<void> oneTapFlow();
    Concurrency::Task<void> wechatExchange(std::string code, double sentAt);
    Concurrency::Task<void> wechatMobileFlow(std::shared_ptr<Flow> flow, std::string signature,
                                             std::string mobile, std::string passcode);
    Concurrency::Task<void> signUpFlow(std::shared_ptr<Flow> flow, std::string email, std::string passcode,
                                       std::string password);

    Environment environment_;
    Combine::AnyCancellable disableLoginListener_;
};
