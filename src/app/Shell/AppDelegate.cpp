/*
 * Runs the launch in a fixed order and then answers lifecycle notifications and opened links.
 * didFinishLaunching hands the stored options to finishLaunching, which puts hooks and
 * environments in place before it touches the services that use them. The outside clients either
 * start inside the launch or are left to a main-actor task that waits for consent. Steps are
 * reported through didRun to the injected callback. The observers registered near the end are kept
 * in cancels_, and the two that report times share one clock, so each measures from the other's
 * last transition.
 */
#include "src/app/Shell/AppDelegate.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/json/RawEnum.hpp"
#include "platform/vendor/GoogleSignInClient.hpp"
#include "platform/vendor/RIDeverRender.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/Shell/LaunchHooks.hpp"
#include "src/app/Shell/StorageNotices.hpp"
#include "src/app/Shell/ThirdPartySDKs.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/ScreenMetrics.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"
#include "src/network/GuestManager.hpp"
#include "src/network/IpLoc.hpp"
#include "src/network/NWPathListener.hpp"
#include "src/network/RegionManager.hpp"
#include "platform/storage/Database.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "src/storage/PersistEngine.hpp"
#include "src/storage/VTColorThemeStore.hpp"

#include <future>

namespace {

// The device region as the app-wide store follows it: the region's two-letter code once resolved.
APPKVStorage::RegionPublisher resolvedRegionCodes() {
    return RegionManager::shared().region.publisher().map(
        [](const std::optional<RegionManager::Region>& region) {
            // A region that is not resolved passes through as nullopt instead of being held back,
            // so followers also hear that there is none.
            return region ? std::optional<std::string>(std::string(Foundation::toRaw(*region)))
                          : std::nullopt;
        });
}

// The settings' queued writes land and every database's log goes back into its file.
void saveStoresWhole() {
    std::promise<void> queued;
    // The marker goes in behind the writes already queued, and the caller blocks until it has run.
    // The flush and the checkpoint below therefore come after those writes.
    persistWriteQueue()->post([&queued] { queued.set_value(); });
    queued.get_future().wait();
    // Without an MMKV store only this flush is skipped; the databases are still checkpointed.
    if (const auto& store = AppMMKVEngine::shared().mmkv()) store->flush();
    Storage::Database::checkpointAll();
}

}  // namespace

unsigned AppDelegate::supportedInterfaceOrientations() {
    // The masks are sums of UIKit's orientation bits: 6 is 2 + 4, the two portrait ways, and 30
    // adds 8 + 16 for the two landscape ways.
    return isPad() ? allOrientationsMask : portraitOrientationsMask;
}

AppDelegate::AppDelegate() : AppDelegate(Environment{}) {}

AppDelegate::AppDelegate(Environment environment) : environment_(std::move(environment)) {}

bool AppDelegate::didFinishLaunching(UIKit::UIApplication&) {
    // The delegate's member has to be filled before the application launches, because nothing else
    // carries the options here.
    return finishLaunching(launchOptions);
}

void AppDelegate::didRun(LaunchStep step) const {
    // The callback is optional, and calling an empty std::function would throw.
    if (environment_.didRunStep) environment_.didRunStep(step);
}

bool AppDelegate::finishLaunching(const AppLaunchOptions& options) {
    Concurrency::MainActor::assertIsolated();
    LaunchHooks::install();
    const auto guestApi = GuestContext::shared().api;
    // Both environments are built on the same guest API and are set before the first shared() call
    // on either class below.
    IpLoc::setSharedEnvironment(IpLoc::guestEnvironment(guestApi));
    RegionManager::setSharedEnvironment(RegionManager::guestEnvironment(guestApi));

    IpLoc::shared();
    didRun(LaunchStep::ipLocation);
    Vendor::RIDeverRender::setup();
    didRun(LaunchStep::blockMathRenderer);
    NWPathListener::shared();
    didRun(LaunchStep::pathListener);

    // Set before the shared store is first asked for here, so the store can follow the region from
    // its start. The theme store installed next is built on that same store.
    APPKVStorage::setRegionSource(&resolvedRegionCodes);
    auto& storage = APPKVStorage::shared();
    VTColorThemeStore::install(std::make_shared<APPKVStorageColorThemeStore>(storage));
    StorageNotices::shared().install();
    didRun(LaunchStep::keyValueStorage);
    auto& startup = ThirdPartySDKStartup::shared();
    // Both members are assigned before the branch below, so the task that waits for consent finds
    // them set whenever it runs.
    startup.canCollectData = [] {
        return APPKVStorage::shared().canCollectData().publisher().eraseToAnyPublisher();
    };
    startup.startThirdPartySDKs = &ThirdPartySDKs::start;
    // Consent already stored as true starts the clients before the launch goes on. Otherwise the
    // launch does not wait: the task gets its own copy of the options, since the reference may not
    // outlive this call. Exactly one of the two steps is reported per launch.
    if (storage.canCollectData().wrappedValue()) {
        ThirdPartySDKs::start(options);
        didRun(LaunchStep::thirdPartySDKs);
    } else {
        Concurrency::spawnOnMainActor(
            [options]() -> Concurrency::Task<void> { co_await startThirdPartySDKsWhenAllowed(options); });
        didRun(LaunchStep::thirdPartySDKsWaiting);
    }

    auto& regions = RegionManager::shared();
    // The task is kept in the manager so that others can reach it. The step reported next means
    // that resolving was started, not that the region is known.
    regions.regionTask = Concurrency::spawnOnMainActor([]() -> Concurrency::Task<RegionManager::Region> {
        co_return co_await RegionManager::shared().resolveRegion();
    });
    didRun(LaunchStep::regionManager);
    GuestManager::shared();
    didRun(LaunchStep::guestManager);

    Vendor::GoogleSignInClient::shared()->restorePreviousSignIn();
    didRun(LaunchStep::googleSignInRestore);
    const auto& settings = Foundation::Settings::shared();
    Vendor::WeChatClient::shared()->registerApp(settings.string(weChatAppIdSetting, ""),
                                                settings.string(weChatUniversalLinkSetting, ""));
    didRun(LaunchStep::weChatRegistration);

    observeAppLifecycle();
    didRun(LaunchStep::lifecycleReports);
    UIKitMethodExchanges::install();
    didRun(LaunchStep::methodExchanges);
    return true;
}

// Meant to run once per delegate: each call adds another set of observers with a clock of its own,
// which would double the reports.
void AppDelegate::observeAppLifecycle() {
    // The closures share this clock. If the app goes to the background at 100 s, returns at 130 s
    // and leaves again at 190 s, the first transition reports nothing, the return reports 30 and
    // the next departure reports 60.
    auto clock = std::make_shared<LifecycleClock>(environment_.continuousClock);
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // The caches' write-ahead logs are written back into their files whenever the app may be ended
    // without a word, so that the files alone hold everything (a log lost later loses nothing).
    for (const char* name : {UIKit::UIApplicationDidEnterBackgroundNotification,
                             UIKit::UIApplicationWillTerminateNotification}) {
        cancels_.push_back(center.observe(Foundation::Notification::Name{name}, nullptr,
                                          [](const Foundation::Notification&) { saveStoresWhole(); }));
    }
    cancels_.push_back(
        center.observe(Foundation::Notification::Name{UIKit::UIApplicationDidEnterBackgroundNotification},
                       nullptr, [clock](const Foundation::Notification&) {
                           if (const auto seconds = clock->measure()) {
                               VTEvent::trackAppEnterBackground(*seconds);
                           }
                       }));
    cancels_.push_back(
        center.observe(Foundation::Notification::Name{UIKit::UIApplicationWillEnterForegroundNotification},
                       nullptr, [clock](const Foundation::Notification&) {
                           if (const auto seconds = clock->measure()) {
                               VTEvent::trackAppEnterForeground(*seconds);
                           }
                       }));
}

bool AppDelegate::openURL(UIKit::UIApplication&, const std::string& url) {
    return Vendor::WeChatClient::shared()->handleOpenURL(url, weChatDelegate_);
}
