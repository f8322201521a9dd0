/*
 * Checks the wait for a wanted value on a boolean stream, and the launch step that starts outside
 * clients only after such a wait succeeds. The waits run as tasks on the main actor. Where a task
 * must already be waiting before the stream changes, the test first runs the main loop for 5ms;
 * afterwards it runs the task to its end, with a limit of one second.
 */
#include "platform/concurrency/MainActor.hpp"
#include "src/foundation/StartThirdPartySDKs.hpp"
#include "src/foundation/WaitFor.hpp"

#include <gtest/gtest.h>

namespace WaitForTests {
using namespace Concurrency;
using namespace std::chrono_literals;

TEST(WaitFor, ReturnsAtOnceWhenTheValueIsAlreadyWanted) {
    Combine::CurrentValueSubject<bool> subject(true);
    auto handle = spawnOnMainActor([subject]() -> Task<std::expected<bool, WaitForError>> {
        co_return co_await waitFor(subject, true);
    });
    ASSERT_TRUE(runUntilFinished(handle, 1s));
    ASSERT_TRUE(handle.result()->has_value());
    // The first star opens the handle's result, the second the expected value inside it.
    EXPECT_TRUE(**handle.result());
}

TEST(WaitFor, APublishedBoolThatEmitsFalseFalseTrueSucceedsAfterTheThird) {
    CurrentValuePublished<bool> published(false);
    auto handle = spawnOnMainActor([published]() -> Task<std::expected<bool, WaitForError>> {
        co_return co_await waitFor(published, true);
    });
    MainActor::runFor(5ms);
    // The initial value was the first false, this is the second, and neither may end the wait.
    published = false;
    MainActor::runFor(5ms);
    EXPECT_FALSE(handle.isFinished());
    published = true;
    ASSERT_TRUE(runUntilFinished(handle, 1s));
    EXPECT_TRUE(handle.result()->has_value());
}

TEST(WaitFor, ACancelledWaitFailsWithStreamCompletedWithNoValue) {
    Combine::CurrentValueSubject<bool> subject(false);
    auto handle = spawnOnMainActor([subject]() -> Task<std::expected<bool, WaitForError>> {
        co_return co_await waitFor(subject, true);
    });
    MainActor::runFor(5ms);
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle, 1s));
    ASSERT_FALSE(handle.result()->has_value());
    EXPECT_EQ(handle.result()->error().domain, "stream completed with no value");
    EXPECT_EQ(handle.result()->error().code, -1);
    // A cancelled wait must also give up its subscription, not just return an error.
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(WaitFor, AFinishedStreamFails) {
    Combine::CurrentValueSubject<bool> subject(false);
    auto handle = spawnOnMainActor([subject]() -> Task<std::expected<bool, WaitForError>> {
        co_return co_await waitFor(subject, true);
    });
    MainActor::runFor(5ms);
    // The task holds a copy of the subject, so this reaches its wait only because copies share one
    // stream.
    subject.sendFinished();
    ASSERT_TRUE(runUntilFinished(handle, 1s));
    EXPECT_FALSE(handle.result()->has_value());
}

namespace {
struct StartupFixture : ::testing::Test {
    Combine::CurrentValueSubject<bool> canCollectData{false};
    int starts = 0;
    AppLaunchOptions seen;
    void SetUp() override {
        // Both hooks capture this fixture, while the startup object is shared by the process.
        ThirdPartySDKStartup::shared().canCollectData = [this] { return canCollectData.eraseToAnyPublisher(); };
        ThirdPartySDKStartup::shared().startThirdPartySDKs = [this](const AppLaunchOptions& o) {
            ++starts;
            seen = o;
        };
    }
    // Resetting the shared object drops the hooks, which would otherwise point at a destroyed
    // fixture.
    void TearDown() override { ThirdPartySDKStartup::shared() = {}; }
};
}  // namespace

TEST_F(StartupFixture, StartsTheOutsideClientsOnceDataCollectionIsAllowed) {
    AppLaunchOptions options;
    options["url"] = "x";
    // (GCC 12 rejects a braced list inside a co_await expression: build arguments first.)
    auto handle = spawnOnMainActor([options]() -> Task<void> { co_await startThirdPartySDKsWhenAllowed(options); });
    MainActor::runFor(5ms);
    EXPECT_EQ(starts, 0);
    canCollectData.send(true);
    ASSERT_TRUE(runUntilFinished(handle, 1s));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(seen.at("url"), "x");
}

TEST_F(StartupFixture, DoesNotStartThemWhenTheWaitFails) {
    auto handle = spawnOnMainActor([]() -> Task<void> { co_await startThirdPartySDKsWhenAllowed(AppLaunchOptions()); });
    MainActor::runFor(5ms);
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle, 1s));
    // Permission arrives only after the cancellation. Draining the loop lets any work this queued
    // run before the count is read.
    canCollectData.send(true);
    MainActor::drain();
    EXPECT_EQ(starts, 0);  // starting them anyway would bypass the privacy agreement
}

}  // namespace WaitForTests
