// Frames held until the opening, replayed once and in order, then passed straight through.
#include "src/voice/BufferBeforeConnect.hpp"
#include "src/voice/SpeechWireMessage.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace BufferBeforeConnectTests {

namespace {

class RecordingSocket final : public VTWebSocket {
  public:
    VTWebSocket& socket() override { return *this; }
    void disconnect() override { record("close"); }
    void sendBinary(std::string bytes) override { record("bin:" + bytes); }
    void sendText(std::string bytes) override { record("text:" + bytes); }
    void sendPing(std::string bytes) { record("ping:" + bytes); }

    std::vector<std::string> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

  protected:
    void sendEncodedJSON(std::string text) override { record("json:" + text); }

  private:
    void record(std::string frame) {
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(frame));
    }
    std::mutex mutex_;
    std::vector<std::string> frames_;
};

using Wrapper = BufferBeforeConnect<RecordingSocket>;

TEST(BufferBeforeConnect, HeldFramesGoOutOnceInOrderAtTheOpening) {
    auto raw = std::make_shared<RecordingSocket>();
    auto wrapper = std::make_shared<Wrapper>(raw);
    std::vector<std::string> seen;
    auto handler = Wrapper::intercept(wrapper, [&](const Net::WebSocketEvent& event) {
        seen.push_back(std::holds_alternative<Net::WebSocketEvents::Connected>(event) ? "connected"
                                                                                      : "other");
    });

    wrapper->sendBinary("a");
    ASSERT_TRUE(wrapper->sendJSON(SpeechWireMessage::Finish{.finish_reason = "done"}).has_value());
    wrapper->disconnect();
    EXPECT_TRUE(raw->frames().empty());
    EXPECT_EQ(wrapper->heldCount(), 3U);
    EXPECT_FALSE(wrapper->isConnected());

    handler(Net::WebSocketEvents::Connected{});
    ASSERT_EQ(raw->frames().size(), 3U);
    EXPECT_EQ(raw->frames()[0], "bin:a");
    EXPECT_EQ(raw->frames()[1].rfind("text:{", 0), 0U);
    EXPECT_NE(raw->frames()[1].find("\"finish_reason\":\"done\""), std::string::npos);
    EXPECT_EQ(raw->frames()[2], "close");
    EXPECT_TRUE(wrapper->isConnected());
    EXPECT_EQ(wrapper->heldCount(), 0U);

    // A second opening replays nothing; later frames pass straight through.
    handler(Net::WebSocketEvents::Connected{});
    wrapper->sendBinary("b");
    EXPECT_EQ(raw->frames().size(), 4U);
    EXPECT_EQ(raw->frames()[3], "bin:b");
    EXPECT_EQ(seen, (std::vector<std::string>{"connected", "connected"}));
}

TEST(BufferBeforeConnect, EventsStillReachTheHandlerAfterTheWrapperHasGone) {
    auto raw = std::make_shared<RecordingSocket>();
    auto wrapper = std::make_shared<Wrapper>(raw);
    int seen = 0;
    auto handler = Wrapper::intercept(wrapper, [&](const Net::WebSocketEvent&) { ++seen; });
    wrapper->sendBinary("lost");
    wrapper.reset();
    handler(Net::WebSocketEvents::Connected{});
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(raw->frames().empty());
}

TEST(BufferBeforeConnect, FramesSentWhileItOpensAreNeitherLostNorReordered) {
    for (int round = 0; round < 20; ++round) {
        auto raw = std::make_shared<RecordingSocket>();
        auto wrapper = std::make_shared<Wrapper>(raw);
        std::atomic<bool> go{false};
        std::thread sender([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 200; ++i) wrapper->sendBinary(std::to_string(i));
        });
        go = true;
        std::this_thread::yield();
        wrapper->flush();
        sender.join();
        const auto frames = raw->frames();
        ASSERT_EQ(frames.size(), 200U);
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(frames[static_cast<std::size_t>(i)], "bin:" + std::to_string(i));
    }
}

}  // namespace

}  // namespace BufferBeforeConnectTests
