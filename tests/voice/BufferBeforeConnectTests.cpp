// Frames held until the opening, replayed once and in order, then passed straight through.
#include "src/voice/BufferBeforeConnect.hpp"
#include "src/voice/SpeechWireMessage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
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
    // Called with each frame after it is recorded, on the sending thread.
    std::function<void(const std::string&)> onFrame;

  protected:
    void sendEncodedJSON(std::string text) override { record("json:" + text); }

  private:
    void record(std::string frame) {
        {
            std::lock_guard lock(mutex_);
            frames_.push_back(frame);
        }
        if (onFrame) onFrame(frame);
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

// A frame sent from another thread while the held ones are being replayed waits for the replay to
// end: it goes out after them, never between or before them, and is not lost. The replay is held at
// its first frame until the other thread is sending, whichever thread starts first.
TEST(BufferBeforeConnect, AFrameSentDuringTheReplayGoesOutAfterIt) {
    auto raw = std::make_shared<RecordingSocket>();
    auto wrapper = std::make_shared<Wrapper>(raw);
    for (int i = 0; i < 5; ++i) wrapper->sendBinary("held-" + std::to_string(i));

    std::mutex mutex;
    std::condition_variable changed;
    bool replaying = false;
    bool sending = false;
    raw->onFrame = [&](const std::string& frame) {
        if (frame != "bin:held-0") return;
        std::unique_lock lock(mutex);
        replaying = true;
        changed.notify_all();
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return sending; }));
        lock.unlock();
        // Time for a send that does not wait for the replay to reach the socket.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) {
            const auto frames = raw->frames();
            if (std::find(frames.begin(), frames.end(), "bin:late") != frames.end()) break;
            std::this_thread::yield();
        }
    };
    std::thread sender([&] {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return replaying; });
            sending = true;
            changed.notify_all();
        }
        wrapper->sendBinary("late");
    });
    wrapper->flush();
    sender.join();
    raw->onFrame = nullptr;
    EXPECT_EQ(raw->frames(), (std::vector<std::string>{"bin:held-0", "bin:held-1", "bin:held-2", "bin:held-3",
                                                       "bin:held-4", "bin:late"}));
}

}  // namespace

}  // namespace BufferBeforeConnectTests
