/*
 * Gets a captcha answer, sends a verification code with it and runs the cool-down that follows.
 * sendCodeWithCaptcha picks the international captcha or the slider and passes the answer to
 * sendRebindCode; sendCode takes an answer the caller already has. Both sends go through
 * handleOutcome, which starts the cool-down on success and otherwise allows sending again. The
 * remaining time, its target and the number of sends in flight are shared state, from which
 * sendButtonState works out what one button shows. Region, clock, device id and timer come from
 * the Environment.
 */
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"

#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/Try.hpp"
#include "src/Pages/Login/ViewModel/DeviceIdSource.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/network/Api.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/LocaleManager.hpp"
#include "src/network/ToastSink.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"

#include <boost/json.hpp>

#include <atomic>
#include <cmath>

namespace {

using CaptchaResult = std::expected<std::string, CaptchaManagerTypes::CaptchaError>;

// A host setting when it is an https address; nothing (with a warning) otherwise.
std::string httpsSetting(std::string_view key) {
    const auto value = Foundation::Settings::shared().string(key, "");
    // Tests for the prefix at position 0 only. The warning leaves the value out of the log, and an
    // unset setting gives an empty string without a warning.
    if (value.rfind("https://", 0) == 0) return value;
    if (!value.empty())
        Foundation::log(Foundation::LogLevel::warning, "captcha: a host setting that is not https");
    return {};
}

// The slider's static-content and captcha hosts for the region: none for mainland China and before the
// region is known (the page's own host then), the Asia-Pacific group's, or the global ones. A host
// setting that is not https leaves the captcha host empty, which the captcha refuses.
struct SliderHosts {
    std::string cdnHost;
    std::string host;
};
std::optional<SliderHosts> sliderHosts(std::optional<RegionManager::Region> region) {
    if (!region || *region == RegionManager::Region::CN) return std::nullopt;
    const bool asiaPacific = RegionManager::regionGroup(region) == 0;
    const auto& settings = Foundation::Settings::shared();
    const auto cdnKey = asiaPacific ? CaptchaManager::shumeiSgCdnHostSetting : CaptchaManager::shumeiGlobalCdnHostSetting;
    const auto hostKey = asiaPacific ? CaptchaManager::shumeiSgHostSetting : CaptchaManager::shumeiGlobalHostSetting;
    SliderHosts hosts{settings.string(cdnKey, asiaPacific ? "https://castatic-sg.example.com"
                                                          : "https://castatic-global.example.com"),
                      settings.string(hostKey, asiaPacific ? "https://captcha-sg.example.com"
                                                           : "https://captcha-global.example.com")};
    // One host that is not https empties both: an https static-content host with an http captcha
    // host still gives two empty strings.
    if (hosts.cdnHost.rfind("https://", 0) != 0 || hosts.host.rfind("https://", 0) != 0) {
        Foundation::log(Foundation::LogLevel::warning, "captcha: a host setting that is not https");
        return SliderHosts{};
    }
    return hosts;
}

// One slider challenge through the captcha client. The slider tells the person nothing itself.
Concurrency::Task<CaptchaResult> askSlider(std::shared_ptr<UIKit::UIWindowScene> scene,
                                           std::optional<RegionManager::Region> region,
                                           UIKit::UIUserInterfaceStyle theme) {
    Vendor::CaptchaClient::Challenge challenge;
    challenge.siteKey = Foundation::Settings::shared().string(CaptchaManager::shumeiOrganizationSetting, "");
    challenge.host = httpsSetting(CaptchaManager::shumeiHostSetting);
    // The regional pair replaces the host even when it is empty. A refused regional setting
    // therefore does not fall back to the host set above.
    if (const auto hosts = sliderHosts(region)) {
        challenge.cdnHost = hosts->cdnHost;
        challenge.host = hosts->host;
    }
    challenge.options = CaptchaManager::makeCaptchaOptions(region);
    challenge.theme = theme == UIKit::UIUserInterfaceStyle::dark    ? "dark"
                      : theme == UIKit::UIUserInterfaceStyle::light ? "light"
                                                                    : "";
    challenge.locale = CaptchaManager::captchaLanguageCode();
    challenge.mode = AppSettings::passCodeCaptchaMode();
    challenge.scene = scene;
    challenge.onShown = [] { VTEvent::trackPageShow(VTEvent::Properties::PageName::shumeiCaptcha); };
    using Answer = std::expected<std::string, Vendor::CaptchaClient::Failure>;
    auto body = [challenge](Concurrency::CheckedContinuation<CaptchaResult> continuation) {
        Vendor::CaptchaClient::shared()->verify(challenge, [continuation](Answer answer) {
            // A client may answer on any thread; the manager goes on on the main actor.
            Concurrency::MainActor::post([continuation, answer = std::move(answer)] {
                // Either branch resumes the waiting coroutine once. A failure is wrapped as
                // Shumei, which lets the caller tell it from a failure of the international
                // captcha.
                if (answer)
                    continuation.resume(*answer);
                else
                    continuation.resume(std::unexpected(CaptchaManagerTypes::CaptchaError{
                        CaptchaManagerTypes::CaptchaError::Shumei{answer.error()}}));
            });
        });
    };
    co_return co_await Concurrency::withCheckedContinuation<CaptchaResult>("CaptchaManager.requestRid",
                                                                           std::move(body));
}

// A tick every second on the main loop until cancelled.
Combine::AnyCancellable captchaEverySecond(std::function<void()> onTick) {
    // The pending timer holds only a weak pointer; the closure in the returned cancellable is what
    // keeps the repeater alive between ticks.
    struct Repeater : std::enable_shared_from_this<Repeater> {
        std::function<void()> onTick;
        std::atomic<bool> cancelled{false};
        Concurrency::TimerToken token;
        void schedule() {
            token = Concurrency::MainActor::postAfter(std::chrono::seconds(1), [weak = weak_from_this()] {
                const auto self = weak.lock();
                if (!self || self->cancelled) return;
                // The next tick is booked before onTick runs, so that a cancel from inside onTick,
                // as on the last tick of a cool-down, reaches the token of that next tick. The
                // local strong pointer keeps the repeater alive meanwhile.
                self->schedule();
                self->onTick();
            });
        }
    };
    auto repeater = std::make_shared<Repeater>();
    repeater->onTick = std::move(onTick);
    repeater->schedule();
    return Combine::AnyCancellable([repeater] {
        repeater->cancelled = true;
        repeater->token.cancel();
    });
}

// Counts one send while it is on its way.
class SendInFlight {
  public:
    // Raised here and lowered in the destructor, so a coroutine that holds one lowers the count on
    // each way out, early returns included. Copying is off because a copy would lower the count
    // twice for one rise.
    explicit SendInFlight(const CurrentValuePublished<int>& count) : count_(count) {
        count_.setWrappedValue(count_.wrappedValue() + 1);
    }
    ~SendInFlight() { count_.setWrappedValue(count_.wrappedValue() - 1); }
    SendInFlight(const SendInFlight&) = delete;
    SendInFlight& operator=(const SendInFlight&) = delete;

  private:
    CurrentValuePublished<int> count_;
};

// Takes seconds and rounds down: from 10.0 to 11.2345 gives 1234.
std::int64_t elapsedMilliseconds(double from, double to) {
    return static_cast<std::int64_t>(std::floor((to - from) * 1000));
}

}  // namespace

CaptchaManager& CaptchaManager::shared() {
    static CaptchaManager manager(appEnvironment());
    return manager;
}

// Each source is a function, looked up when it is called, so a region or guest Api that changes
// later is seen by the next send. windowScene may give null, since it locks a weak pointer.
CaptchaManager::Environment CaptchaManager::appEnvironment() {
    Environment environment;
    environment.fetchDeviceId = [] { return DeviceIdSource::fetchDeviceId(); };
    environment.guestApi = [] { return GuestContext::shared().api; };
    environment.region = [] { return RegionManager::shared().region.wrappedValue(); };
    environment.hcaptchaEnabled = [] { return AppSettings::hcaptchaEnabled().value(); };
    environment.windowScene = [] { return AlertManager::shared().windowScene.lock(); };
    environment.now = [] { return Concurrency::currentMediaTime(); };
    environment.everySecond = captchaEverySecond;
    return environment;
}

CaptchaManager::CaptchaManager(Environment environment) : environment_(std::move(environment)) {}

Concurrency::Task<std::expected<std::string, CaptchaManager::CaptchaError>> CaptchaManager::requestRid() {
    // The slider's window takes the app's stored colour theme.
    auto ask = askSlider(environment_.windowScene ? environment_.windowScene() : nullptr, environment_.region(),
                         interfaceStyle(VTColorThemeStore::current().appColorScheme()));
    co_return co_await std::move(ask);
}

Concurrency::Task<std::expected<std::string, CaptchaManager::CaptchaError>> CaptchaManager::validateHCaptcha(
    UIKit::UIUserInterfaceStyle theme) {
    auto validate = HCaptchaManager::shared().tryValidate(theme);
    auto token = co_await std::move(validate);
    if (!token) co_return std::unexpected(CaptchaError{CaptchaError::Hcaptcha{token.error()}});
    co_return *token;
}

bool CaptchaManager::usesInternationalCaptcha() const {
    const auto region = environment_.region();
    // An unknown region is not CN, so it gets the international captcha when the setting is on.
    // sliderHosts, by contrast, treats an unknown region like CN.
    return region != RegionManager::Region::CN && environment_.hcaptchaEnabled();
}

// Exactly one of the two answers is filled: the token with an empty rid, or the rid with an empty
// token. A captcha that fails returns its error before any send. A successful return means only
// that the captcha was answered; how the send went is shown by handleOutcome and the published
// state.
Concurrency::Task<std::expected<void, CaptchaManager::CaptchaError>> CaptchaManager::sendCodeWithCaptcha(
    UIKit::UIUserInterfaceStyle theme, Usage usage) {
    if (usesInternationalCaptcha()) {
        auto validate = validateHCaptcha(theme);
        auto tokenResult = co_await std::move(validate);
        auto token = VT_CO_TRY(std::move(tokenResult));
        auto send = sendRebindCode("", token, std::move(usage));
        co_await std::move(send);
        co_return std::expected<void, CaptchaError>{};
    }
    auto request = requestRid();
    auto ridResult = co_await std::move(request);
    auto rid = VT_CO_TRY(std::move(ridResult));
    auto send = sendRebindCode(rid, "", std::move(usage));
    co_await std::move(send);
    co_return std::expected<void, CaptchaError>{};
}

void CaptchaManager::resetCoolDown(const Usage& usage) {
    // Only the step for the new number ends the cool-down early; for the other usages the call
    // does nothing.
    if (!std::holds_alternative<PasscodeVerifyTypes::VerifyNewNumber>(usage)) return;
    endCoolDown();
}

// Counts down whole seconds for one target. With 60, the first tick leaves 59 and the sixtieth
// reaches 0 and ends it. With 0 or less, the first tick ends it a second later.
void CaptchaManager::startCoolDown(std::int64_t seconds, std::string target) {
    coolDownTarget = std::move(target);
    remainTime = seconds;
    // A new cool-down replaces the subscription of an older one.
    passCodeCoolDown = environment_.everySecond([this] { tick(); });
}

void CaptchaManager::tick() {
    const auto remaining = remainTime.wrappedValue();
    if (!remaining) return;
    const std::int64_t next = std::max<std::int64_t>(*remaining - 1, 0);
    remainTime = next;
    if (next == 0) endCoolDown();
}

// Also the point where enable turns true again after a successful send, since handleOutcome leaves
// it false in that case. Clearing the time and the target makes sendButtonState see no cool-down
// for any target.
void CaptchaManager::endCoolDown() {
    passCodeCoolDown.cancel();
    enable = true;
    remainTime = std::nullopt;
    coolDownTarget = std::nullopt;
}

// The ticket is part of the key, so the same number under two tickets has separate targets.
// sendRebindCode passes no account text: with ticket "t1" its target is a line break followed by
// "t1". A usage of another kind adds nothing.
std::string CaptchaManager::targetOf(const std::string& accountText, const std::optional<Usage>& usage) {
    if (usage) {
        if (const auto* old = std::get_if<PasscodeVerifyTypes::VerifyOldNumber>(&*usage))
            return accountText + "\n" + old->ticket;
        if (const auto* fresh = std::get_if<PasscodeVerifyTypes::VerifyNewNumber>(&*usage))
            return accountText + "\n" + fresh->ticket;
    }
    return accountText;
}

CaptchaManager::SendButtonState CaptchaManager::sendButtonState(const std::string& target) const {
    const auto remaining = remainTime.wrappedValue();
    // With 42 seconds left for target A and no send in flight, A gets 42 and a disabled button, B
    // no time and an enabled one. A send in flight disables the button for both, whatever its
    // target.
    const bool coolingDown = remaining && coolDownTarget.wrappedValue() == target;
    return {coolingDown ? remaining : std::nullopt, sendsInFlight.wrappedValue() == 0 && !coolingDown};
}

Combine::Publisher<Combine::Void, Combine::Never> CaptchaManager::sendButtonChanges() const {
    // Carries no value: a change in any of the three says only that sendButtonState should be
    // asked again.
    return Combine::combineLatest(remainTime.publisher(), coolDownTarget.publisher(), sendsInFlight.publisher())
        .map([](const auto&) { return Combine::Void{}; });
}

std::string CaptchaManager::captchaRegion() const {
    const auto region = environment_.region();
    if (region == RegionManager::Region::CN) return "CN";
    if (RegionManager::regionGroup(region) == 0) return "SG";
    return "GLOBAL";
}

std::string CaptchaManager::captchaLanguageCode() {
    // Order matters: "zh-Hant" stands before "zh", or "zh-Hant_TW" would give "zh-cn" instead of
    // "zh-tw".
    static constexpr std::pair<std::string_view, std::string_view> codes[] = {
        {"zh-Hant", "zh-tw"}, {"zh", "zh-cn"}, {"en", "en"},  {"fil", "ph"}, {"id", "ina"},
        {"th", "tha"},        {"vi", "vn"},    {"ms", "mys"}, {"ja", "jp"},  {"ko", "kr"},
    };
    const auto identifier = Foundation::Locale::current().identifier();
    for (const auto& [prefix, code] : codes) {
        if (identifier.rfind(prefix, 0) != 0) continue;
        // The prefix must be a whole language tag: "fil_PH" matches "fil", while "msa" does not
        // match "ms" and ends at "en".
        if (identifier.size() == prefix.size() || identifier[prefix.size()] == '-' ||
            identifier[prefix.size()] == '_')
            return std::string(code);
    }
    return "en";
}

Foundation::JSONValue CaptchaManager::makeCaptchaOptions(std::optional<RegionManager::Region> region) {
    namespace json = boost::json;
    const auto& settings = Foundation::Settings::shared();
    // Boost.JSON turns a nested list into an object only when each element is a pair that starts
    // with a string; any other element would make the whole list an array.
    const json::object slideBar{
        {"border", "1px solid #3C82F6"},
        {"color", "#929292"},
        {"successColor", "#929292"},
        {"showTipWhenMove", false},
        {"process",
         {{"border", "#FFFFFF"}, {"background", "#E2F3F4"}, {"successBackground", "#E2F3F4"}, {"failBackground", "#F3E7E9"}}},
        {"button",
         {{"boxShadow", "none"},
          {"color", "#FFFFFF"},
          {"background", "#3C82F6"},
          {"successBackground", "#3C82F6"},
          {"failBackground", "#3C82F6"}}},
    };
    const json::object style{
        {"customFont",
         {{"name", "Walsheim"},
          {"url", settings.string(shumeiFontURLSetting, "https://castatic.example.com/fonts/walsheim-bold.ttf")}}},
        {"withTitle", false},
        {"fontFamily", "Arial"},
        {"fontWeight", 600},
        {"headerTitle", ""},
        {"hideRefreshOnImage", true},
        {"slideBar", slideBar},
    };
    json::object options{
        {"organization", settings.string(shumeiOrganizationSetting, "")},
        {"appId", "default"},
        {"mode", AppSettings::passCodeCaptchaMode()},
        {"extOption", {{"lang", captchaLanguageCode()}, {"style", style}}},
    };
    // The host keys are absent for CN and for an unknown region. After a refused setting they are
    // present but empty.
    if (const auto hosts = sliderHosts(region)) {
        options["cdnHost"] = hosts->cdnHost;
        options["host"] = hosts->host;
    }
    return Foundation::JSONValue(json::value(std::move(options)));
}

AppModels::Request::BizLocale CaptchaManager::messageLocale() {
    // The whole identifier is compared, so "zh_TW" gives en just as "en_US" does.
    return Foundation::Locale::current().identifier() == "zh_CN" ? AppModels::Request::BizLocale::cn
                                                                 : AppModels::Request::BizLocale::en;
}

// One body for the e-mail and the SMS answer, which differ in type. It checks in order the request
// itself, the business code, whether that code is 0, and the payload; the later steps read what
// the earlier ones proved present. Each failure sets enable to true, while success leaves it false
// until the cool-down ends.
template <class Result>
void CaptchaManager::handleOutcome(const Result& result, bool isEmail, double startedAt, const std::string& target) {
    const auto type = isEmail ? VTEvent::Properties::LoginRequestType::createEmailVerificationCode
                              : VTEvent::Properties::LoginRequestType::createSmsVerificationCode;
    const auto report = [&](bool success) {
        VTEvent::trackLoginRequestResult(type, success, elapsedMilliseconds(startedAt, environment_.now()));
    };
    if (!result) {
        enable = true;
        result.error().showDefaultToast(false);
        return;
    }
    const auto known = result->knownBizCode();
    if (!known) {
        enable = true;
        UnexpectedBizCodeToast::schedule(known.error());
        report(false);
        return;
    }
    if (known->rawValue != 0) {
        known->showToast();
        enable = true;
        report(false);
        return;
    }
    const auto payload = result->decodeBizData();
    if (!payload) {
        enable = true;
        payload.error().showDefaultToast(false);
        return;
    }
    // Reported only now, once the payload with the length of the cool-down could be read.
    report(true);
    ToastSink::showText(Foundation::localizedString("sendCodeOkToast"), std::nullopt);
    startCoolDown(payload->send_window_secs, target);
}

// The arguments are taken by value, so that they live in the coroutine frame across its
// suspensions; the pointers taken from usage point into that copy.
Concurrency::Task<void> CaptchaManager::sendRebindCode(std::string rid, std::string hcaptchaToken,
                                                       Usage usage) {
    std::string ticket;
    std::shared_ptr<Api> api;
    if (const auto* old = std::get_if<PasscodeVerifyTypes::VerifyOldNumber>(&usage)) {
        ticket = old->ticket;
        api = old->api;
    } else if (const auto* fresh = std::get_if<PasscodeVerifyTypes::VerifyNewNumber>(&usage)) {
        ticket = fresh->ticket;
        api = fresh->api;
    } else {
        // Leaves before enable or the count of sends is touched, so a usage of another kind
        // changes nothing.
        co_return;
    }
    // Set before the first suspension, so the state already says busy while the device id is
    // fetched.
    enable = false;
    const SendInFlight inFlight(sendsInFlight);
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    if (!deviceId || !api) {
        enable = true;
        co_return;
    }
    // Taken after the device id is there, so the reported time covers the request alone.
    const double startedAt = environment_.now();
    AppModels::Request::UsersCreateSmsVerificationCode request;
    request.locale = messageLocale();
    request.shumei_verification = AppModels::Request::ShumeiVerify{captchaRegion(), rid};
    request.hcaptcha_token = hcaptchaToken;
    request.ticket = ticket;
    request.scenario = PassCodeScenario::unbindForRebind;
    auto send = api->usersCreateSmsVerificationCode(std::move(request));
    const auto result = co_await std::move(send);
    handleOutcome(result, false, startedAt, targetOf("", usage));
}

Concurrency::Task<void> CaptchaManager::sendCode(Account account, std::string rid, std::string hcaptchaToken,
                                                 PassCodeScenario scenario, std::optional<Usage> usage) {
    enable = false;
    const SendInFlight inFlight(sendsInFlight);
    const auto target = targetOf(account.text, usage);
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    if (!deviceId) {
        enable = true;
        co_return;
    }
    const double startedAt = environment_.now();
    const AppModels::Request::ShumeiVerify shumei{captchaRegion(), rid};
    if (account.isEmail()) {
        AppModels::Request::UsersCreateEmailVerificationCode request;
        request.scenario = scenario;
        request.device_id = *deviceId;
        request.email = account.text;
        request.locale = messageLocale();
        request.shumei_verification = shumei;
        request.hcaptcha_token = hcaptchaToken;
        auto send = environment_.guestApi()->usersCreateEmailVerificationCode(std::move(request));
        const auto result = co_await std::move(send);
        handleOutcome(result, true, startedAt, target);
        co_return;
    }
    AppModels::Request::UsersCreateSmsVerificationCode request;
    request.mobile_number = account.text;
    request.locale = messageLocale();
    request.shumei_verification = shumei;
    request.hcaptcha_token = hcaptchaToken;
    request.scenario = scenario;
    std::shared_ptr<Api> api;
    // Without a usage the request goes out without a ticket and through the guest Api; a usage for
    // the old or new number adds its ticket and its own Api.
    if (usage) {
        if (const auto* old = std::get_if<PasscodeVerifyTypes::VerifyOldNumber>(&*usage)) {
            request.ticket = old->ticket;
            api = old->api;
        } else if (const auto* fresh = std::get_if<PasscodeVerifyTypes::VerifyNewNumber>(&*usage)) {
            request.ticket = fresh->ticket;
            api = fresh->api;
        }
    }
    if (api) {
        auto send = api->usersCreateSmsVerificationCode(std::move(request));
        const auto result = co_await std::move(send);
        handleOutcome(result, false, startedAt, target);
        co_return;
    }
    // Unlike sendRebindCode, which stops on a null Api, this falls back on the guest Api.
    auto send = environment_.guestApi()->usersCreateSmsVerificationCode(std::move(request));
    const auto result = co_await std::move(send);
    handleOutcome(result, false, startedAt, target);
}
