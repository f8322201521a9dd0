/*
 * Checks that a capture collects log lines from any thread and that, when captures nest, the
 * innermost one takes them.
 */
#include "platform/foundation/Log.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace LogTests {

namespace {

TEST(Log, CaptureReceivesLinesFromEveryThreadAndNests) {
    Foundation::LogCapture outer;
    Foundation::log(Foundation::LogLevel::info, "outer line");
    {
        Foundation::LogCapture inner;
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([i] { Foundation::print("thread " + std::to_string(i)); });
        }
        for (auto& t : threads) t.join();
        // All threads have been joined, so the count is final. Their order is not fixed, so only
        // the content is checked.
        EXPECT_EQ(inner.lines().size(), 4u);
        EXPECT_TRUE(inner.contains("thread 3"));
        EXPECT_FALSE(inner.contains("outer line"));
    }
    Foundation::print("after inner");
    // The thread lines went to the inner capture alone, and the outer one resumes when that scope
    // ends.
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"outer line", "after inner"}));
}

}  // namespace

}  // namespace LogTests
