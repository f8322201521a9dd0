#pragma once

#include "src/foundation/StartThirdPartySDKs.hpp"

#include <optional>
#include <string>
#include <string_view>

// Brings up everything that may run only once the user's data may be collected, in this order: the
// remote settings, the search-state trigger subscription, the product-analytics client, the
// monitoring client, the one-tap carrier login set-up (in a later main-actor task) and, when its
// remote switch is on, the real-user-monitoring client. Nothing of it is ever stopped.
namespace ThirdPartySDKs {

// The deployment settings the outside clients are configured from.
namespace SettingKey {
inline constexpr std::string_view analyticsAppId = "analytics.appId";
inline constexpr std::string_view analyticsHostForKind4 = "analytics.hostForKind4";
inline constexpr std::string_view analyticsHostDefault = "analytics.hostDefault";
inline constexpr std::string_view monitoringAppId = "monitoring.appId";
inline constexpr std::string_view monitoringAppToken = "monitoring.appToken";
inline constexpr std::string_view rumCollectorUrl = "rum.collectorUrl";
inline constexpr std::string_view rumClientToken = "rum.clientToken";
}  // namespace SettingKey

inline constexpr const char* channel = "App Store";

// startThirdPartySDKs(launchOptions:). Main thread; a second call in the same process does nothing.
// Empty options count as none.
void start(const AppLaunchOptions& launchOptions);
bool hasStarted();

// The product-analytics client's configuration and start (the third step).
void startAnalyticsClient(const AppLaunchOptions& launchOptions);
// The host the analytics client sends a request of this kind to.
std::string analyticsRequestHost(std::int64_t kind);

// Tests: forget that the start-up ran and drop the trigger subscription.
void resetForTesting();

}  // namespace ThirdPartySDKs
