#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/concurrency/Task.hpp"

#include <functional>
#include <map>
#include <string>

// The launch options the application delegate was given (UIApplication's launch options).
using AppLaunchOptions = std::map<std::string, std::string>;

// What startThirdPartySDKsWhenAllowed needs of later work, filled in at start-up:
// - canCollectData: the APPKVStorage.canCollectData subject;
// - startThirdPartySDKs: starts the outside clients.
// Both empty until that work sets them.
struct ThirdPartySDKStartup {
    std::function<Combine::Publisher<bool, Combine::Never>()> canCollectData;
    std::function<void(const AppLaunchOptions&)> startThirdPartySDKs;

    static ThirdPartySDKStartup& shared();
};

// On the main actor: waits with waitFor
// for canCollectData to be true, then starts the outside clients with the launch options.
// On purpose: when the wait fails (its task was cancelled, or the flag's
// stream ended) the clients are NOT started, since starting them anyway would bypass the privacy
// agreement. Without canCollectData set, nothing starts.
Concurrency::Task<void> startThirdPartySDKsWhenAllowed(AppLaunchOptions launchOptions);
