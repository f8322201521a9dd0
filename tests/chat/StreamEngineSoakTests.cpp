// Many answers in a row: nothing the engine makes for one answer outlives it.
#include "StreamEngineFixture.hpp"

#include <dirent.h>
#include <malloc.h>

#include <filesystem>

// The address sanitizer's count of bytes allocated and not yet freed, when its runtime is linked in.
// Weak: this file itself may be compiled without the instrumentation while the code it checks has it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace StreamEngineSoakTests {

namespace {

using LocalService::AnswerService;

std::size_t liveHeapBytes() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

std::size_t entriesIn(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// A conversation the service has, as a fresh object with only its virtual root.
std::shared_ptr<AppModels::Session> freshCopyOf(const std::string& id) {
    ServerModels::Session server;
    server.id = id;
    const auto session = AppModels::Session::fromServer(server);
    if (!session->messageStore.contains(AppModels::rootMessageId)) {
        session->messageStore[AppModels::rootMessageId] =
            AppModels::Message::makeVirtualRoot(AppModels::MessageChild(std::vector<AppModels::MessageId>{}));
    }
    return session;
}

struct Sample {
    std::size_t heap = 0;
    std::size_t threads = 0;
    std::size_t descriptors = 0;
};

TEST_F(StreamEngineTest, TwoHundredAnswersInARowLeaveNothingBehind) {
    constexpr int count = 200;
    constexpr int warmUp = 50;
    Sample before;
    std::vector<std::weak_ptr<AppModels::Message>> messages;
    std::vector<std::weak_ptr<AppModels::Session>> sessions;
    for (int i = 0; i < count; ++i) {
        {
            const auto session = freshCopyOf("soak");
            const auto text = "soak " + std::to_string(i);
            const auto context = prepareSend(session, text);
            ASSERT_TRUE(context);
            awaitVoid(Sse::runCompletionStream(context));
            const auto answer = lastAnswer(*session);
            ASSERT_TRUE(answer);
            ASSERT_EQ(answerText(*answer), AnswerService::expectedAnswer(text)) << i;
            ASSERT_TRUE(session->streams->_stream.wrappedValue().empty());
            messages.push_back(answer);
            messages.push_back(context->user);
            sessions.push_back(session);
        }
        server.clearRequests();
        if (i + 1 == warmUp) {
            settle();
            before = {liveHeapBytes(), entriesIn("/proc/self/task"), entriesIn("/proc/self/fd")};
        }
    }
    settle();
    const Sample after{liveHeapBytes(), entriesIn("/proc/self/task"), entriesIn("/proc/self/fd")};

    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_TRUE(messages[i].expired()) << i;
    for (std::size_t i = 0; i < sessions.size(); ++i) EXPECT_TRUE(sessions[i].expired()) << i;
    EXPECT_LE(after.threads, before.threads);
    EXPECT_LE(after.descriptors, before.descriptors);
    // The heap is shared with the local service in this process, which keeps every prompt, answer,
    // challenge and transfer record (about 5 KB an answer); the client's own objects are checked
    // above. A client that kept each answer's stream and patch state would add tens of kilobytes.
    const auto grown = after.heap > before.heap ? after.heap - before.heap : 0;
    EXPECT_LT(grown, std::size_t{(count - warmUp) * 8192}) << grown;
    for (const auto& transfer : server.transfers()) {
        EXPECT_NE(transfer.state, LocalService::Transfer::State::receiving) << transfer.path;
    }
}

}  // namespace

}  // namespace StreamEngineSoakTests
