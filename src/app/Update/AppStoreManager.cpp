/*
 * Loads a store product page without presenting it, or opens the store's web address through the
 * system. loadStoreViewController puts a time limit around loadOnMainActor, which creates the page
 * controller and waits on a continuation that the store's completion block resumes.
 */
#include "src/app/Update/AppStoreManager.hpp"

#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/storekit/SKStoreProductViewController.hpp"
#include "platform/uikit/UIApplication.hpp"

#include <map>

namespace {

using StoreLoadResult = std::expected<AppStoreManager::StorePage, StoreKit::SKError>;

// The awaiter is made by a plain function: GCC 12 miscompiles capturing lambdas inside co_await.
auto loadProductPage(AppStoreManager::StorePage page, std::string productId) {
    // Turns the completion block into something a coroutine can await. The block holds the page,
    // so the controller lives at least until the store answers, and either branch resumes the
    // continuation once per answer.
    return Concurrency::withCheckedContinuation<StoreLoadResult>(
        "loadProduct(withParameters:completionBlock:)",
        [page = std::move(page),
         productId = std::move(productId)](Concurrency::CheckedContinuation<StoreLoadResult> continuation) {
            const std::map<std::string, std::string> parameters{
                {StoreKit::SKStoreProductParameterITunesItemIdentifier, productId}};
            page->loadProduct(parameters,
                              [page, continuation](bool, const std::optional<StoreKit::SKError>& error) {
                                  // The Boolean is not consulted: no error means loaded.
                                  if (error) {
                                      continuation.resume(StoreLoadResult(std::unexpected(*error)));
                                  } else {
                                      continuation.resume(StoreLoadResult(page));
                                  }
                              });
        });
}

Concurrency::Task<StoreLoadResult> loadOnMainActor(std::optional<std::string> appId) {
    // The page is a view controller, so the hop to the main actor comes before it is created.
    co_await Concurrency::resumeOnMainActor();
    auto page = std::make_shared<StoreKit::SKStoreProductViewController>();
    // No appId means this app's own product. An empty string still counts as a given id and is
    // passed on as it is.
    auto awaiter = loadProductPage(page, appId ? *appId : AppStoreManager::appStoreProductId());
    co_return co_await std::move(awaiter);
}

}  // namespace

std::string AppStoreManager::appStoreProductId() {
    return Foundation::Settings::shared().string(productIdSetting, "6500000001");
}

std::string AppStoreManager::appStoreWebUrl() {
    return Foundation::Settings::shared().string(webURLSetting, "https://store.example.com/app/id6500000001");
}

Concurrency::Task<AppStoreManager::LoadResult> AppStoreManager::loadStoreViewController(
    std::optional<std::string> appId, std::uint64_t timeoutNanoseconds) {
    co_await Concurrency::resumeOnMainActor();
    // The limit covers the whole load; the default of 10'000'000'000 nanoseconds is 10 seconds.
    // timed is a local of this coroutine and stays alive until the awaited run ends.
    const TimeoutAsyncFunction<Load> timed(
        Load([appId](NoInput) -> Concurrency::Task<StoreLoadResult> { return loadOnMainActor(appId); }),
        timeoutNanoseconds);
    auto run = timed.exec(NoInput{});
    co_return co_await std::move(run);
}

void AppStoreManager::openAppStore() {
    const auto address = appStoreWebUrl();
    // The address comes from the settings and may not parse; then nothing opens and the caller is
    // not told.
    if (!Foundation::URL::fromString(address)) return;
    UIKit::UIApplication::shared().openURL(address);
}
