/*
 * Checks a continuation that several callbacks may share. The first resume decides the awaited
 * value, each later one only logs a warning, and dropping the last reference without a resume logs
 * another. The tests start the log capture before the task, then wait for the task or for the
 * expected lines. The name given to withSafeContinuation comes back in the warnings.
 */
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "src/foundation/SafeContinuation.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace SafeContinuationTests {
using namespace Concurrency;
using namespace std::chrono_literals;

TEST(SafeContinuation, TwoCallbacksResumeOnceWithTheFirstValueAndTheSecondWarns) {
    Foundation::LogCapture capture;
    auto handle = spawnOnMainActor([]() -> Task<int> {
        co_return co_await withSafeContinuation<int>("fetchPow(api:retry:)", [](std::shared_ptr<SafeContinuation<int>> c) {
            c->resume(1);
            c->resume(2);
        });
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 1);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("warning: resume more than once fetchPow(api:retry:)"));
}

TEST(SafeContinuation, ReleasingAResumedHolderPrintsNothing) {
    Foundation::LogCapture capture;
    auto handle = spawnOnMainActor([]() -> Task<int> {
        co_return co_await withSafeContinuation<int>("checkPrivacy(region:)", [](auto c) {
            // The thread's copy keeps the continuation alive after the body returns; without it,
            // the release would count as a missing resume.
            std::thread([c] { c->resume(5); }).detach();
        });
    });
    ASSERT_TRUE(runUntilFinished(handle));
    // The thread may drop its copy only after the task has finished, so a wrong warning gets time
    // to appear.
    MainActor::runFor(10ms);
    EXPECT_EQ(*handle.result(), 5);
    EXPECT_FALSE(capture.contains("warning"));
}

TEST(SafeContinuation, ReleasingWithoutAResumeWarnsAndTheTaskNeverGoesOn) {
    Foundation::LogCapture capture;
    bool after = false;
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        // The body keeps no copy, so the continuation is released without a resume.
        co_await withSafeContinuation<void>("checkPrivacy(region:)", [](auto) {});
        after = true;
    });
    // Waits for the warning and not for the task, which stays suspended.
    ASSERT_TRUE(MainActor::runUntil([&] { return capture.contains("warning: no resume checkPrivacy(region:)"); }));
    EXPECT_FALSE(after);
    EXPECT_FALSE(handle.isFinished());
}

TEST(SafeContinuation, RacingResumesResumeExactlyOnce) {
    Foundation::LogCapture capture;
    auto handle = spawnDetached([]() -> Task<int> {
        co_return co_await withSafeContinuation<int>("race()", [](auto c) {
            for (int i = 0; i < 4; ++i) std::thread([c, i] { c->resume(i); }).detach();
        });
    });
    ASSERT_TRUE(runUntilFinished(handle));
    // Four resumes leave one winner and three warnings, some possibly logged after the task has
    // ended. Any of the four values can win, so the result is not compared.
    ASSERT_TRUE(MainActor::runUntil([&] { return capture.lines().size() == 3; }));
    for (const auto& line : capture.lines()) EXPECT_NE(line.find("warning: resume more than once race()"), std::string::npos);
}

}  // namespace SafeContinuationTests
