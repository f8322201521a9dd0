/*
 * Starts the outside clients and the settings they draw on, once per process, from one main-thread
 * entry point. start sets its flag and runs the steps in sequence, with the remote settings ahead
 * of the steps that read AppSettings. The search trigger subscription pairs each value with the
 * one before it and acts only when the version rises. Identifiers, hosts and tokens are read from
 * the deployment settings through sdkSetting.
 */
#include "src/app/Shell/ThirdPartySDKs.hpp"

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/vendor/MonitoringClient.hpp"
#include "platform/vendor/ProductAnalyticsClient.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/GCYManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/foundation/NotificationNames.hpp"

#include <optional>
#include <utility>

namespace ThirdPartySDKs {

namespace {

// A plain bool without a lock is enough for start, which asserts the main actor before it touches
// the flag.
bool& startedFlag() {
    static bool started = false;
    return started;
}

// The trigger subscription lives for the process; a later start would replace it.
std::optional<Combine::AnyCancellable>& triggerSubscription() {
    static std::optional<Combine::AnyCancellable> subscription;
    return subscription;
}

std::string sdkSetting(std::string_view key) {
    return Foundation::Settings::shared().string(key, "");
}

void handleSearchTrigger(const std::optional<AppSettings::SearchStateTrigger>& previous,
                         const AppSettings::SearchStateTrigger& current) {
    if (!previous) return;  // the value current at subscription
    // Only a higher version counts: going from 3 to 4 passes, while 4 to 4 or 4 to 3 stops here,
    // so a republished or older trigger is not applied again.
    if (previous->trigger_version >= current.trigger_version) return;
    // A composer on screen applies the trigger as it hears of it; without one it is applied here.
    // Either way the second application finds the choice as asked and changes nothing.
    Foundation::NotificationCenter::defaultCenter().post(NotificationName::searchTrigger);
    // Without a current account context only the notification goes out. The trigger is read from
    // the setting at this moment, not from the value passed in.
    if (const auto context = AccountManager::shared().accountContext().wrappedValue())
        (void)context->applySearchStateTrigger(AppSettings::searchStateTrigger().value().trigger);
}

void subscribeToSearchTrigger() {
    // Held by shared pointer so that copies of the map closure share one memory of the last value.
    // Versions 3, 3, 4 reach the sink as (none, 3), (3, 3) and (3, 4), and only the last pair gets
    // past the checks in handleSearchTrigger.
    auto previous = std::make_shared<std::optional<AppSettings::SearchStateTrigger>>();
    triggerSubscription() = AppSettings::searchStateTrigger()
                                .publisher()
                                .map([previous](const AppSettings::SearchStateTrigger& value) {
                                    // The pair has to be built before the old value is
                                    // overwritten; the other way round each value would be paired
                                    // with itself and no rise would be seen.
                                    auto pair = std::make_pair(*previous, value);
                                    *previous = value;
                                    return pair;
                                })
                                .sink([](const std::pair<std::optional<AppSettings::SearchStateTrigger>,
                                                         AppSettings::SearchStateTrigger>& pair) {
                                    handleSearchTrigger(pair.first, pair.second);
                                });
}

void startMonitoringClient() {
    Vendor::MonitoringClient::Configuration configuration;
    configuration.appId = sdkSetting(SettingKey::monitoringAppId);
    configuration.appToken = sdkSetting(SettingKey::monitoringAppToken);
    configuration.channel = channel;
    configuration.defaultMonitors = 25;  // bits 0, 3 and 4
    configuration.deviceIdSource = 0;
    Vendor::MonitoringClient::shared()->start(configuration);
}

// start does not await this task, so the steps after it can run before the carrier set-up has
// finished.
void setUpCarrierLogin() {
    // A main-actor task of its own: it waits for the region, and the login screen waits for it.
    (void)Concurrency::spawnOnMainActor([]() -> Concurrency::Task<void> {
        auto setUp = VTCarrierLogin::shared().setUp();
        co_await std::move(setUp);
    });
}

}  // namespace

std::string analyticsRequestHost(std::int64_t kind) {
    // Kind 4 reads analytics.hostForKind4, while 0, 3 or 5 read analytics.hostDefault. The setting
    // is looked up on each call rather than kept.
    return sdkSetting(kind == 4 ? SettingKey::analyticsHostForKind4 : SettingKey::analyticsHostDefault);
}

void startAnalyticsClient(const AppLaunchOptions& launchOptions) {
    Vendor::ProductAnalyticsClient::Configuration configuration;
    configuration.appId = sdkSetting(SettingKey::analyticsAppId);
    if (!launchOptions.empty()) configuration.launchOptions = launchOptions;
    configuration.channel = channel;
    configuration.abEnable = true;
    configuration.serviceVendor = "";
    configuration.trackCrash = false;
    configuration.autoTrackInWebView = false;
    configuration.autoTrackEventType = 12;
    configuration.autoTrackEnabled = true;
    const auto client = Vendor::ProductAnalyticsClient::shared();
    // Set before the client starts, so that requests made while it comes up already have a host to
    // ask for. The block captures nothing and can safely outlive this call.
    client->setRequestHostBlock([](const std::string&, std::int64_t kind) -> std::optional<std::string> {
        return analyticsRequestHost(kind);
    });
    configuration.showDebugLog = false;
    configuration.logEncryptionEnabled = true;
    client->start(configuration);
}

void start(const AppLaunchOptions& launchOptions) {
    Concurrency::MainActor::assertIsolated();
    if (startedFlag()) return;
    // Set before the steps run, so a call to start from within one of them returns at once.
    startedFlag() = true;
    RemoteSettingsManager::shared().start();
    subscribeToSearchTrigger();
    startAnalyticsClient(launchOptions);
    startMonitoringClient();
    setUpCarrierLogin();
    // Read once: turning the switch on later in the process does not start this client, since the
    // flag above stops a second run.
    if (AppSettings::gcyEnabled().value()) {
        GCYManager::shared().start(sdkSetting(SettingKey::rumCollectorUrl),
                                   sdkSetting(SettingKey::rumClientToken));
    }
}

bool hasStarted() {
    return startedFlag();
}

void resetForTesting() {
    // Clients that are already running are not stopped, so the next start configures and starts
    // them again.
    startedFlag() = false;
    triggerSubscription().reset();
}

}  // namespace ThirdPartySDKs
