/*
 * Holds back the outside clients until the consent flag turns true. The process-wide startup
 * record supplies both the flag and the start action, and each exit before the last step leaves
 * the clients unstarted.
 */
#include "src/foundation/StartThirdPartySDKs.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "src/foundation/WaitFor.hpp"

ThirdPartySDKStartup& ThirdPartySDKStartup::shared() {
    static ThirdPartySDKStartup startup;
    return startup;
}

Concurrency::Task<void> startThirdPartySDKsWhenAllowed(AppLaunchOptions launchOptions) {
    Concurrency::MainActor::assertIsolated();
    // Read once, before the wait: the flag source must be set before this task runs.
    const auto source = ThirdPartySDKStartup::shared().canCollectData;
    if (!source) {
        Foundation::log(Foundation::LogLevel::warning, "startThirdPartySDKsWhenAllowed: no data-collection flag; outside clients not started");
        co_return;
    }
    const auto allowed = co_await waitFor(source(), true);
    if (!allowed) {
        Foundation::log(Foundation::LogLevel::info,
                        "startThirdPartySDKsWhenAllowed: " + allowed.error().domain + "; outside clients not started");
        co_return;
    }
    // Read only after the wait, so an action set meanwhile is still used.
    const auto start = ThirdPartySDKStartup::shared().startThirdPartySDKs;
    if (start) start(launchOptions);
}
