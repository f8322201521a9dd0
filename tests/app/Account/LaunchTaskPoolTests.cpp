/*
 * Drives the queue of launch links by hand: a URL given to handle() either becomes a waiting task
 * with a deadline or goes straight to a registered runner. Registering a runner offers it the
 * waiting tasks through tryRun(), and those it accepts leave the queue; links that come later
 * reach it through run(). Time is a value the tests move themselves, so expiry is checked without
 * any real waiting.
 */
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/app/Account/LaunchTask.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/app/Account/LaunchTaskRunner.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LaunchTaskPoolTests {

namespace {

// Takes the tasks it is allowed to, and records everything it was handed.
class RecordingRunner final : public LaunchTaskRunner {
  public:
    explicit RecordingRunner(bool accepts = true) : accepts_(accepts) {}
    void run(const LaunchTask& task) override { ran.push_back(task); }
    // The task is noted before the answer, so a refused offer still shows in tried.
    bool tryRun(const LaunchTask& task) override {
        tried.push_back(task);
        return accepts_;
    }
    std::vector<LaunchTask> ran;
    std::vector<LaunchTask> tried;

  private:
    bool accepts_;
};

class LaunchTaskQueue : public ::testing::Test {
  protected:
    Foundation::Date now{1'700'000'000};
    // The clock reads the fixture's now at each call, so moving now after a link was handled ages
    // the task that waits.
    LaunchTaskPool pool{[this] { return now; }};
};

TEST_F(LaunchTaskQueue, TheAppsLinksQueueUntilARunnerComesAndOthersAreIgnored) {
    // Two of these eight become tasks: the scheme is matched in exact case, and a share link
    // counts only with its share_id.
    for (const char* url :
         {"vtrl://chat/share?share_id=abc", "vtrl://chat/new", "VTRL://chat/new", "vtrl://chat/share",
          "vtrl://chat/unknown", "vtrl://other/new", "https://x/chat/new", "not a url"}) {
        pool.handle(url);
    }
    ASSERT_EQ(pool.pendingTasks().size(), 2u);
    EXPECT_EQ(pool.pendingTasks()[0], LaunchTask::openShare("abc", now.addingTimeInterval(600)));
    EXPECT_EQ(pool.pendingTasks()[1], LaunchTask::newChat(now.addingTimeInterval(600)));
    EXPECT_TRUE(LaunchTaskPool::canHandle("vtrl://anything"));
    EXPECT_FALSE(LaunchTaskPool::canHandle("VTRL://chat/new"));
    EXPECT_FALSE(LaunchTaskPool::canHandle("chat/new"));

    // The newest of a kind replaces the one waiting.
    now = now.addingTimeInterval(10);
    pool.handle("vtrl://chat/share?share_id=def");
    ASSERT_EQ(pool.pendingTasks().size(), 2u);
    // The replaced share task loses its place and the new one joins the end, behind the new chat.
    // Its deadline counts from its own arrival: 10 + 600 = 610 s after the first links.
    EXPECT_EQ(pool.pendingTasks()[1], LaunchTask::openShare("def", now.addingTimeInterval(600)));

    auto first = std::make_shared<RecordingRunner>();
    auto second = std::make_shared<RecordingRunner>();
    pool.registerRunner(first);
    EXPECT_EQ(first->tried.size(), 2u);
    EXPECT_TRUE(pool.pendingTasks().empty());
    pool.registerRunner(second);
    pool.handle("vtrl://chat/new");
    EXPECT_EQ(first->ran.size(), 1u);  // the first runner takes the later links
    EXPECT_TRUE(second->ran.empty());
    // Removal goes by the runner's address, and the one registered after it takes over.
    pool.removeRunner(first.get());
    pool.handle("vtrl://chat/new");
    EXPECT_EQ(second->ran.size(), 1u);
}

// The link grammar is exact: each link alone, before any account, and what waits for it.
TEST(LaunchTaskLinks, EachLinkGivesItsTaskOrNothing) {
    const Foundation::Date now{1'700'000'000};
    const auto expire = now.addingTimeInterval(600);
    struct Row {
        const char* url;
        std::optional<LaunchTask> task;
    };
    // A share_id with no value still opens a share with an empty id, a repeated key takes its last
    // value (a, then b, gives b), and %20 is decoded. A trailing slash or a capital in the host or
    // path gives no task.
    const Row rows[] = {
        {"vtrl://chat/share?share_id=abc", LaunchTask::openShare("abc", expire)},
        {"vtrl://chat/share?share_id", LaunchTask::openShare("", expire)},
        {"vtrl://chat/share?share_id=", LaunchTask::openShare("", expire)},
        {"vtrl://chat/share?share_id=a&other=1&share_id=b", LaunchTask::openShare("b", expire)},
        {"vtrl://chat/share?share_id=a%20b", LaunchTask::openShare("a b", expire)},
        {"vtrl://chat/share?id=abc", std::nullopt},
        {"vtrl://chat/share/?share_id=abc", std::nullopt},
        {"vtrl://chat/share/more?share_id=abc", std::nullopt},
        {"vtrl://Chat/share?share_id=abc", std::nullopt},
        {"vtrl://chat/new?share_id=abc", LaunchTask::newChat(expire)},
        {"vtrl://chat/new/", std::nullopt},
        {"vtrl://chat/New", std::nullopt},
        {"vtrl:/chat/new", std::nullopt},
        {"vtrl:///new", std::nullopt},
    };
    for (const auto& row : rows) {
        // Each row gets its own pool, since a task left by an earlier row would be counted with
        // this one.
        LaunchTaskPool pool{[now] { return now; }};
        pool.handle(row.url);
        if (row.task) {
            ASSERT_EQ(pool.pendingTasks().size(), 1u) << row.url;
            EXPECT_EQ(pool.pendingTasks().front(), *row.task) << row.url;
        } else {
            EXPECT_TRUE(pool.pendingTasks().empty()) << row.url;
        }
        EXPECT_TRUE(LaunchTaskPool::canHandle(row.url)) << row.url;
    }
}

TEST_F(LaunchTaskQueue, AWaitingTaskExpiresAfterSixHundredSeconds) {
    pool.handle("vtrl://chat/new");
    pool.handle("vtrl://chat/share?share_id=late");
    now = now.addingTimeInterval(600);
    auto runner = std::make_shared<RecordingRunner>();
    pool.registerRunner(runner);
    ASSERT_EQ(runner->tried.size(), 2u);  // at exactly 600 s both are still valid
    // With this runner still registered the next link would go to it at once and never wait.
    pool.removeRunner(runner.get());

    pool.handle("vtrl://chat/new");
    // The clock already stood at 600 s when this link came, so its deadline is 1200 s and the
    // clock now shows 1200.001.
    now = now.addingTimeInterval(600.001);
    auto late = std::make_shared<RecordingRunner>();
    pool.registerRunner(late);
    EXPECT_TRUE(late->tried.empty());
    EXPECT_TRUE(pool.pendingTasks().empty());
}

TEST_F(LaunchTaskQueue, ARunnerThatCannotTakeATaskLeavesItWaiting) {
    pool.handle("vtrl://chat/share?share_id=abc");
    auto busy = std::make_shared<RecordingRunner>(false);
    pool.registerRunner(busy);
    EXPECT_EQ(pool.pendingTasks().size(), 1u);
}

TEST_F(LaunchTaskQueue, GoingToTheBackgroundForgetsWaitingTasks) {
    pool.handle("vtrl://chat/new");
    auto& application = UIKit::UIApplication::shared();
    application.launch();
    application.enterBackground();
    EXPECT_TRUE(pool.pendingTasks().empty());
    // The application object is shared by the whole process, so its state is put back for the
    // tests that follow.
    application.reset();
}

}  // namespace

}  // namespace LaunchTaskPoolTests
