#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/storekit/SKError.hpp"
#include "src/foundation/NormalAsyncFunction.hpp"
#include "src/foundation/TimeoutAsyncFunction.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace StoreKit {
class SKStoreProductViewController;
}

// The store's product page for the update prompts: loaded inside the app under a time limit, or the
// store's web address opened through the system when no page could be loaded. No state of its own.
class AppStoreManager {
  public:
    struct NoInput {};
    using StorePage = std::shared_ptr<StoreKit::SKStoreProductViewController>;
    using Load = NormalAsyncFunction<NoInput, StorePage, StoreKit::SKError>;
    using LoadError = TimeoutAsyncFunction<Load>::ErrorType;
    using LoadResult = std::expected<StorePage, LoadError>;

    static constexpr std::uint64_t loadTimeoutNanoseconds = 10'000'000'000;
    static constexpr const char* productIdSetting = "appStore.productId";
    static constexpr const char* webURLSetting = "appStore.webURL";

    // loadStoreViewController(appId:): the page of appId, or of this app when none, once loaded and
    // not presented; internalError with the store's error, or timeout. Main actor.
    static Concurrency::Task<LoadResult> loadStoreViewController(
        std::optional<std::string> appId, std::uint64_t timeoutNanoseconds = loadTimeoutNanoseconds);
    // openAppStore(): opens appStoreWebUrl through the system; nothing when it is no URL. Main thread.
    static void openAppStore();

    static std::string appStoreProductId();
    static std::string appStoreWebUrl();
};
