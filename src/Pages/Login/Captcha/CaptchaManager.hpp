#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/json/JSONValue.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "src/Pages/Login/Captcha/CaptchaAccount.hpp"
#include "src/Pages/Login/Captcha/CaptchaError.hpp"
#include "src/Pages/Login/ViewModel/PasscodeVerifyUsage.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/network/AppModels/Request/BizLocale.hpp"
#include "src/network/AppModels/Request/PassCodeScenario.hpp"
#include "src/network/RegionManager.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Api;
class GuestApi;
namespace UIKit {
class UIWindowScene;
}

// The send button's service: passes the captcha the region calls for, asks the service for an SMS or
// e-mail code with the captcha's answer, tells the outcome in a toast and an event, and runs the
// resend cool-down the code screens count down. Process-wide; main actor only.
class CaptchaManager {
  public:
    using PassCodeScenario = CaptchaManagerTypes::PassCodeScenario;
    using Account = CaptchaManagerTypes::Account;
    using CaptchaError = CaptchaManagerTypes::CaptchaError;
    using Usage = PasscodeVerifyTypes::Usage;

    // What the manager reads of the app; tests put their own in.
    struct Environment {
        // The device identifier the e-mail request carries; nothing when there is none (whoever
        // fetched it has told the user).
        std::function<Concurrency::Task<std::optional<std::string>>()> fetchDeviceId;
        std::function<std::shared_ptr<GuestApi>()> guestApi;
        std::function<std::optional<RegionManager::Region>()> region;
        std::function<bool()> hcaptchaEnabled;
        // The scene the captcha windows show in; none before the scene has connected.
        std::function<std::shared_ptr<UIKit::UIWindowScene>()> windowScene;
        // Monotonic seconds.
        std::function<double()> now;
        // Calls onTick every second until the returned subscription ends.
        std::function<Combine::AnyCancellable(std::function<void()> onTick)> everySecond;
    };

    // Deployment settings of the slider (the international captcha's are HCaptchaManager's). The
    // hosts are https addresses; any other value is refused and the captcha fails.
    static constexpr std::string_view shumeiHostSetting = "shumei.host";
    static constexpr std::string_view shumeiOrganizationSetting = "shumei.organization";
    // The slider's hosts outside mainland China: the Asia-Pacific group's and everyone else's
    // static-content and captcha hosts. In mainland China and before the region is known the page
    // comes from "shumei.host".
    static constexpr std::string_view shumeiSgCdnHostSetting = "shumei.sg.cdnHost";
    static constexpr std::string_view shumeiSgHostSetting = "shumei.sg.host";
    static constexpr std::string_view shumeiGlobalCdnHostSetting = "shumei.global.cdnHost";
    static constexpr std::string_view shumeiGlobalHostSetting = "shumei.global.host";
    // The bold font the slider's page is drawn in, on the static-content host.
    static constexpr std::string_view shumeiFontURLSetting = "shumei.fontURL";

    static CaptchaManager& shared();
    // The app's own: the guest client, the region lookup, "hcaptcha_enabled", the device id, the
    // main loop's one-second timer.
    static Environment appEnvironment();
    explicit CaptchaManager(Environment environment);

    CurrentValuePublished<bool> show{false};
    // Seconds left of the resend cool-down; nothing when none runs.
    CurrentValuePublished<std::optional<std::int64_t>> remainTime{std::nullopt};
    // Whether the send button may be used: false while a send is in flight and while cooling down.
    CurrentValuePublished<bool> enable{true};
    Combine::AnyCancellable passCodeCoolDown;
    // Whom the running cool-down's code went to (see targetOf()); nothing when none runs. The
    // service's send window is per target, so another number or address may have a code at once.
    CurrentValuePublished<std::optional<std::string>> coolDownTarget{std::nullopt};
    // Sends on their way.
    CurrentValuePublished<int> sendsInFlight{0};

    // The target of a code: the account's text, with the ticket of a number change (whose old
    // number the service knows from the ticket alone).
    static std::string targetOf(const std::string& accountText, const std::optional<Usage>& usage);
    // What the send button of a screen whose target is `target` shows: the seconds left of the
    // cool-down when it is that target's, and whether it may send (nothing on its way, and no
    // cool-down of that target).
    struct SendButtonState {
        std::optional<std::int64_t> remaining;
        bool enabled = true;
        friend bool operator==(const SendButtonState&, const SendButtonState&) = default;
    };
    SendButtonState sendButtonState(const std::string& target) const;
    // Sends whenever a send button's state may have changed (and at once on subscription).
    Combine::Publisher<Combine::Void, Combine::Never> sendButtonChanges() const;

    // The domestic captcha's result id (through the captcha client).
    Concurrency::Task<std::expected<std::string, CaptchaError>> requestRid();
    // The international captcha's token (HCaptchaManager's challenge).
    Concurrency::Task<std::expected<std::string, CaptchaError>> validateHCaptcha(
        UIKit::UIUserInterfaceStyle theme);
    // Passes the region's captcha, then sends the code of a number-change step.
    Concurrency::Task<std::expected<void, CaptchaError>> sendCodeWithCaptcha(
        UIKit::UIUserInterfaceStyle theme, Usage usage);
    // Whether a code request outside mainland China goes through the international captcha.
    bool usesInternationalCaptcha() const;

    // Ends the cool-down, for the new-number step only.
    void resetCoolDown(const Usage& usage);
    // Starts the cool-down of the code sent to that target.
    void startCoolDown(std::int64_t seconds, std::string target);
    // The code of a number-change step, to the number its ticket names. Never fails: a toast tells.
    Concurrency::Task<void> sendRebindCode(std::string rid, std::string hcaptchaToken, Usage usage);
    // A code for an account. Never fails: a toast tells.
    Concurrency::Task<void> sendCode(Account account, std::string rid, std::string hcaptchaToken,
                                     PassCodeScenario scenario, std::optional<Usage> usage);

    // "CN" for mainland China, "SG" for the Asia-Pacific group, "GLOBAL" otherwise and before the
    // region is known.
    std::string captchaRegion() const;
    // The slider's language for the current locale: the code of the first known prefix the
    // locale's identifier is, or starts followed by "-" or "_"; "en" for the rest.
    static std::string captchaLanguageCode();
    // The slider's option object for the region: organisation, app id, puzzle mode, language and
    // style, and the region's hosts (none in mainland China or before the region is known).
    static Foundation::JSONValue makeCaptchaOptions(std::optional<RegionManager::Region> region);
    // zh_CN exactly gives the Chinese messages; every other locale the English ones.
    static AppModels::Request::BizLocale messageLocale();

  private:
    void tick();
    void endCoolDown();
    template <class Result>
    void handleOutcome(const Result& result, bool isEmail, double startedAt, const std::string& target);

    Environment environment_;
};
