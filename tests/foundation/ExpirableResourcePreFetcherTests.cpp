/*
 * Tests a pool whose slots fetch expiring resources ahead of time and hand out the one that
 * expires first. When no slot has a fresh resource, a request goes to the fallback, and the second
 * half of its result is true. A script supplies the outcomes and delays of the fetches and counts
 * them, while the tests drive the main loop by hand to reach a given slot state. Taking a
 * resource, or its expiry, starts a new fetch in that slot, whereas cancelling leaves the slot
 * idle.
 */
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/ExpirableResourcePreFetcher.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <thread>

namespace ExpirableResourcePreFetcherTests {
using namespace Concurrency;
using namespace std::chrono_literals;

namespace {

// The pool compares expiredAt between slots and uses it to drop a resource, and the name tells the
// tests which fetch an answer came from.
struct Answer {
    std::string name;
    MachTime expiredAt;
};
struct FetchError {
    std::string why;
};
using Pool = ExpirableResourcePreFetcher<Answer, FetchError>;

// Turns milliseconds into the nanoseconds that are added to the present: in(40ms) adds 40 ×
// 1,000,000 = 40,000,000. The count is cast to unsigned, so d must not be negative. The result is
// fixed when this is called, not when the fetch delivers it.
MachTime in(std::chrono::milliseconds d) { return MachTime::now() + static_cast<std::uint64_t>(d.count()) * 1'000'000ULL; }

// A scripted fetch action: each call takes the next planned outcome, or waits for ever when none is left.
struct Script {
    struct Step {
        std::optional<Answer> answer;  // absent: fail
        std::chrono::milliseconds delay{0};
    };
    // Taken in the order the fetches start, whichever slot they belong to. The tests with two
    // slots therefore rely on slot 0 starting first.
    std::deque<Step> steps;
    int calls = 0;
    int fallbackCalls = 0;

    Pool::FetchAction action() {
        // The closure keeps a pointer to the script, so the script must outlive the pool and its
        // tasks. The tests declare it before the pool for that reason.
        return [this]() -> Task<std::expected<Answer, FetchError>> {
            // Counted before any waiting, so calls is the number of fetches started, not of those
            // that finished.
            ++calls;
            if (steps.empty()) {
                // An hour stands for "never" in a test. Cancelling ends the sleep early, and the
                // fetch then reports failure.
                co_await sleep(1h);
                co_return std::unexpected(FetchError{"cancelled"});
            }
            // Copied before the removal, because the step is still needed after the sleep below,
            // when the queue's own element is gone.
            const Step step = steps.front();
            steps.pop_front();
            if (step.delay.count() > 0) co_await sleep(step.delay);
            if (step.answer) co_return *step.answer;
            co_return std::unexpected(FetchError{"failed"});
        };
    }
    Pool::FetchAction fallback() {
        return [this]() -> Task<std::expected<Answer, FetchError>> {
            ++fallbackCalls;
            co_return Answer{"fallback", in(60s)};
        };
    }
};

// Runs one request to its end on the main loop. Other work queued there may run as well, so slot
// states can move on during this call.
Pool::GetResult get(Pool& pool) {
    auto handle = spawnOnMainActor([&pool]() -> Task<Pool::GetResult> { co_return co_await pool.get(); });
    EXPECT_TRUE(runUntilFinished(handle));
    return *handle.result();
}

bool allReady(const Pool& pool) {
    // True for a pool without slots, as there is nothing left to wait for.
    for (const auto& f : pool.fetchers)
        if (!f->ready()) return false;
    return true;
}

}  // namespace

TEST(ExpirableResourcePreFetcher, ARequestBeforeTheFirstFetchEndsUsesTheFallback) {
    Script script;
    // The fetch takes an hour, so it is certainly still running when the request arrives.
    script.steps = {{Answer{"slow", in(2h)}, 1h}};
    Pool pool(1, script.action(), script.fallback());
    const auto r = get(pool);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first.name, "fallback");
    EXPECT_TRUE(r->second);
    EXPECT_TRUE(pool.fetchers[0]->isFetching());  // neither cancelled nor awaited
}

TEST(ExpirableResourcePreFetcher, TakesTheResourceThatExpiresFirstAndRefillsThatSlotOnly) {
    Script script;
    script.steps = {{Answer{"late", in(30s)}}, {Answer{"soon", in(10s)}}};
    Pool pool(2, script.action(), script.fallback());
    ASSERT_TRUE(MainActor::runUntil([&] { return allReady(pool); }));
    const auto r = get(pool);
    ASSERT_TRUE(r);
    // Slot 1 wins with 10 seconds left against 30 in slot 0, although slot 0 comes first.
    EXPECT_EQ(r->first.name, "soon");
    EXPECT_FALSE(r->second);
    // The slot already counts as fetching when the request returns, even if the new task has not
    // run yet.
    EXPECT_TRUE(pool.fetchers[1]->isFetching());
    EXPECT_TRUE(pool.fetchers[0]->ready());
    MainActor::drain();  // the refill's task starts on the main loop
    // Two initial fetches and one refill. No step is left for the refill, so it stays pending.
    EXPECT_EQ(script.calls, 3);
}

TEST(ExpirableResourcePreFetcher, OnEqualExpiriesTheLowerSlotWins) {
    Script script;
    // Computed once and used twice: two separate calls would give slightly different times and
    // there would be no tie.
    const MachTime same = in(30s);
    script.steps = {{Answer{"zero", same}}, {Answer{"one", same}}};
    Pool pool(2, script.action(), script.fallback());
    ASSERT_TRUE(MainActor::runUntil([&] { return allReady(pool); }));
    EXPECT_EQ(get(pool)->first.name, "zero");
}

TEST(ExpirableResourcePreFetcher, AFailedSlotIsRestartedByTheNextRequestWhichUsesTheFallback) {
    Script script;
    script.steps = {{std::nullopt}, {Answer{"second", in(30s)}, 20ms}};
    Pool pool(1, script.action(), script.fallback());
    // A failed fetch leaves the slot idle and is not retried by itself, so calls would stay at 1
    // without a request.
    ASSERT_TRUE(MainActor::runUntil([&] { return pool.fetchers[0]->isIdle(); }));
    const auto r = get(pool);
    // The request restarts the slot but does not wait the 20 ms for it, so it is served by the
    // fallback. A later request gets "second".
    EXPECT_TRUE(r->second);
    MainActor::drain();
    EXPECT_EQ(script.calls, 2);
    ASSERT_TRUE(MainActor::runUntil([&] { return pool.fetchers[0]->ready() != nullptr; }));
    EXPECT_EQ(get(pool)->first.name, "second");
}

TEST(ExpirableResourcePreFetcher, AtItsExpiryAReadyResourceIsDroppedAndTheSlotFetchesAnew) {
    Script script;
    script.steps = {{Answer{"short", in(40ms)}}, {Answer{"next", in(60s)}}};
    Pool pool(1, script.action(), script.fallback());
    ASSERT_TRUE(MainActor::runUntil([&] { return pool.fetchers[0]->ready() != nullptr; }));
    // The slot is empty between dropping "short" and receiving "next", so ready() has to be
    // checked for null before it is read. No request is made here: the expiry alone causes the
    // second fetch.
    ASSERT_TRUE(MainActor::runUntil(
        [&] { return pool.fetchers[0]->ready() && pool.fetchers[0]->ready()->resource.name == "next"; }));
    EXPECT_EQ(script.calls, 2);
}

TEST(ExpirableResourcePreFetcher, AResourceThatArrivesExpiredStartsTheNextFetchAtOnce) {
    Script script;
    // The expiry is taken before the pool even exists, so it has passed by the time the answer
    // arrives, and "fresh" is the first resource the test sees as ready.
    script.steps = {{Answer{"stale", MachTime::now()}}, {Answer{"fresh", in(60s)}}};
    Pool pool(1, script.action(), script.fallback());
    ASSERT_TRUE(MainActor::runUntil([&] { return pool.fetchers[0]->ready() != nullptr; }));
    EXPECT_EQ(pool.fetchers[0]->ready()->resource.name, "fresh");
    EXPECT_EQ(script.calls, 2);
}

TEST(ExpirableResourcePreFetcher, AResourceExpiredBeforeItsExpirationTaskRanIsNotReturned) {
    // The request must be queued while the resource is still fresh: a machine too slow for that
    // tries again with a longer life.
    for (const auto life : {300ms, 3000ms, 30000ms}) {
        SCOPED_TRACE(life.count());
        Script script;
        const MachTime expiry = in(life);
        script.steps = {{Answer{"brief", expiry}}, {Answer{"refill", in(1h)}}};
        Pool pool(1, script.action(), script.fallback());
        ASSERT_TRUE(MainActor::runUntil([&] { return pool.fetchers[0]->ready() != nullptr; }));
        // The request is queued on the main loop before the expiry, and runs after it, ahead of the
        // expiration task's wake-up.
        auto handle = spawnOnMainActor([&pool]() -> Task<Pool::GetResult> { co_return co_await pool.get(); });
        // Looked at after queuing: the resource must still be in place and unexpired at this
        // point, or the run would not show the intended order.
        const bool fresh = pool.fetchers[0]->ready() && pool.fetchers[0]->ready()->resource.name == "brief" &&
                           MachTime::now() < expiry;
        // Blocks the thread that runs the main loop until 30 ms after the expiry, so the
        // expiration task cannot run in the meantime. The request then meets a resource that is
        // still stored but already expired.
        if (fresh)
            std::this_thread::sleep_for(std::chrono::nanoseconds((expiry - MachTime::now()).nano()) + 30ms);
        ASSERT_TRUE(runUntilFinished(handle));
        // Too late for this attempt, so the next life is tried: 300 ms, then 3 s, then 30 s. The
        // first attempt that is queued in time decides the test.
        if (!fresh) continue;
        EXPECT_EQ((*handle.result())->first.name, "fallback");
        EXPECT_TRUE((*handle.result())->second);
        // Its expiration task then drops it and the slot fetches again.
        EXPECT_TRUE(MainActor::runUntil([&] {
            return pool.fetchers[0]->ready() && pool.fetchers[0]->ready()->resource.name == "refill";
        }));
        return;
    }
    FAIL() << "the request was never queued before the resource expired";
}

TEST(ExpirableResourcePreFetcher, WithNoSlotsEveryRequestUsesTheFallback) {
    Script script;
    Pool pool(0, script.action(), script.fallback());
    EXPECT_TRUE(get(pool)->second);
    EXPECT_TRUE(get(pool)->second);
    // Without slots nothing is fetched ahead, so the main action is never called and both requests
    // land on the fallback.
    EXPECT_EQ(script.calls, 0);
    EXPECT_EQ(script.fallbackCalls, 2);
}

TEST(ExpirableResourcePreFetcher, TheFallbacksErrorReachesTheCaller) {
    Script script;
    // The error must come through unchanged, since the pool has no other source to turn to.
    Pool pool(0, script.action(), []() -> Task<std::expected<Answer, FetchError>> {
        co_return std::unexpected(FetchError{"offline"});
    });
    const auto r = get(pool);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().why, "offline");
}

TEST(ExpirableResourcePreFetcher, CancelAllCancelsPendingTasksAndEmptiesEveryFetcher) {
    Script script;
    script.steps = {{Answer{"a", in(60s)}}};  // slot 0 gets ready; slot 1 waits for ever
    Pool pool(2, script.action(), script.fallback());
    ASSERT_TRUE(MainActor::runUntil([&] { return pool.fetchers[0]->ready() != nullptr; }));
    // Both task handles are copied before cancelAll empties the states that hold them, so that
    // their end can still be observed. std::get also throws if slot 1 is not fetching.
    auto fetching = std::get<Pool::Fetcher::Fetching>(pool.fetchers[1]->state).task;
    auto expiration = pool.fetchers[0]->ready()->expirationTask;
    pool.cancelAll();
    EXPECT_TRUE(pool.fetchers[0]->isIdle());
    EXPECT_TRUE(pool.fetchers[1]->isIdle());
    // The fetch in slot 1 would sleep for an hour, so its finishing shows that the cancellation
    // reached it.
    ASSERT_TRUE(MainActor::runUntil([&] { return fetching.isFinished() && expiration.isFinished(); }));
    EXPECT_TRUE(pool.fetchers[1]->isIdle());  // the cancelled fetch failed: the fetcher stays idle
    // The pool remains usable after cancelling: a request still gets an answer, through the
    // fallback.
    EXPECT_TRUE(get(pool)->second);
}

// A cancelled fetch whose request still answers (it ignores the cancellation) fills nothing: the
// slot stays empty and no refetch starts at the resource's expiry.
TEST(ExpirableResourcePreFetcher, AFetchCancelledInFlightThatSucceedsFillsNothing) {
    Script script;
    // The script does not check for cancellation after its sleep, so it returns the answer anyway.
    // That answer would expire 60 ms after this line.
    script.steps = {{Answer{"late", in(60ms)}, 30ms}};
    Pool pool(1, script.action(), script.fallback());
    MainActor::drain();  // the fetch is in flight
    auto fetching = std::get<Pool::Fetcher::Fetching>(pool.fetchers[0]->state).task;
    pool.cancelAll();
    ASSERT_TRUE(MainActor::runUntil([&] { return fetching.isFinished(); }));
    EXPECT_TRUE(pool.fetchers[0]->isIdle());
    // Runs past the 60 ms expiry, so a wrongly stored resource would have triggered a refetch by
    // now and raised calls to 2.
    MainActor::runFor(100ms);
    EXPECT_TRUE(pool.fetchers[0]->isIdle());
    EXPECT_EQ(script.calls, 1);
}

TEST(ExpirableResourcePreFetcher, ADestroyedPoolsTasksChangeNothing) {
    Script script;
    script.steps = {{Answer{"late", in(60s)}, 30ms}};
    // A weak reference, so that the test itself does not keep the fetcher alive.
    std::weak_ptr<Pool::Fetcher> fetcher;
    {
        Pool pool(1, script.action(), script.fallback());
        fetcher = pool.fetchers[0];
        MainActor::drain();  // the fetch is in flight
    }
    // Longer than the fetch's 30 ms delay, so the task has had time to end. The fetcher being gone
    // shows that no task still holds it, and calls staying at 1 shows that no further fetch began.
    MainActor::runFor(60ms);
    EXPECT_TRUE(fetcher.expired());
    EXPECT_EQ(script.calls, 1);
}

}  // namespace ExpirableResourcePreFetcherTests
