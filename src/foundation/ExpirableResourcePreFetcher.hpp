#pragma once

#include "platform/foundation/Try.hpp"
#include "src/foundation/SingleExpirableResourceFetcher.hpp"

#include <cassert>
#include <utility>
#include <vector>

// A small pool that keeps expiring resources (proof-of-work answers, prefetched sessions) fetched
// ahead of need. Every slot fetches at creation,
// drops its resource at expiry and fetches again; get() takes the fresh resource that expires first
// and refills that slot, or, when none is ready, awaits fallbackFetch. Main actor only.
// Destroying the pool cancels its pending tasks (cancelAll()): the tasks of a released pool change
// nothing and start no new fetches.
template <ExpirableResource Resource, class Error>
class ExpirableResourcePreFetcher {
public:
    using Fetcher = SingleExpirableResourceFetcher<Resource, Error>;
    using FetchAction = typename Fetcher::FetchAction;
    // (resource, true when it came from fallbackFetch)
    using GetResult = std::expected<std::pair<Resource, bool>, Error>;

    // count must not be negative.
    ExpirableResourcePreFetcher(int count, FetchAction fetchAction, FetchAction fallbackFetch)
        : fallbackFetch(std::make_shared<const FetchAction>(std::move(fallbackFetch))) {
        assert(count >= 0 && "ExpirableResourcePreFetcher: negative count");
        Concurrency::MainActor::assertIsolated();
        auto action = std::make_shared<const FetchAction>(std::move(fetchAction));
        for (int i = 0; i < count; ++i) {
            auto fetcher = std::make_shared<Fetcher>(action, i);
            fetcher->startFetchIfIdle();
            fetchers.push_back(std::move(fetcher));
        }
    }
    ~ExpirableResourcePreFetcher() { cancelAll(); }
    ExpirableResourcePreFetcher(const ExpirableResourcePreFetcher&) = delete;
    ExpirableResourcePreFetcher& operator=(const ExpirableResourcePreFetcher&) = delete;

    // Never waits for a fetch in flight.
    Concurrency::Task<GetResult> get() {
        for (auto& fetcher : fetchers) {
            if (fetcher->isIdle()) fetcher->startFetchIfIdle();
        }
        const MachTime now = MachTime::now();
        Fetcher* chosen = nullptr;
        for (auto& fetcher : fetchers) {
            const auto* ready = fetcher->ready();
            if (!ready || !(now < ready->resource.expiredAt)) continue;
            if (!chosen || ready->resource.expiredAt < chosen->ready()->resource.expiredAt) chosen = fetcher.get();
        }
        if (chosen) {
            auto resource = chosen->take();
            chosen->startFetchIfIdle();
            if (resource) co_return std::make_pair(std::move(*resource), false);
        }
        const auto fallback = fallbackFetch;  // alive for the whole await
        auto result = co_await (*fallback)();
        co_return std::make_pair(VT_CO_TRY(std::move(result)), true);
    }

    // Stops the pool: cancels every pending task and empties every fetcher.
    void cancelAll() {
        for (auto& fetcher : fetchers) fetcher->cancel();
    }

    std::vector<std::shared_ptr<Fetcher>> fetchers;
    std::shared_ptr<const FetchAction> fallbackFetch;
};
