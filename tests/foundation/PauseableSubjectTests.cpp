/*
 * Checks a relay that passes events straight on while it runs, holds them while paused and replays
 * them on resume. The tests attach a Recorder, which writes values and completions as strings into
 * one list, so a single comparison covers both content and order. Events come in through receive()
 * or from an upstream subject.
 */
#include "src/foundation/PauseableSubject.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PauseableSubjectTests {

namespace {
struct StreamError {
    int code;
    friend bool operator==(const StreamError&, const StreamError&) = default;
};
using Relay = PauseableSubject<std::string, StreamError>;

struct Recorder {
    std::vector<std::string> events;
    // The callbacks keep a pointer to this Recorder, so it must outlive the subscription. The
    // tests declare it before the cancellable, which is therefore destroyed first.
    Combine::AnyCancellable attach(const Relay& relay) {
        return relay.sink(
            [this](const Combine::Completion<StreamError>& c) {
                // The error is read only when the completion is not the finished one; code 3 would
                // give "failure 3".
                events.push_back(c.isFinished() ? "finished" : "failure " + std::to_string(c.error->code));
            },
            [this](const std::string& v) { events.push_back(v); });
    }
};
}  // namespace

TEST(PauseableSubject, PassesThroughWhileRunning) {
    auto relay = Relay::make();
    Recorder r;
    auto c = r.attach(*relay);
    relay->receive(std::string("a"));
    EXPECT_EQ(r.events, std::vector<std::string>{"a"});
}

TEST(PauseableSubject, ReplaysValuesThenTheCompletionOnResume) {
    auto relay = Relay::make();
    Recorder r;
    auto c = r.attach(*relay);
    relay->pause();
    relay->receive(std::string("a"));
    relay->receive(std::string("b"));
    relay->receive(Combine::Completion<StreamError>::finished());
    EXPECT_TRUE(r.events.empty());
    relay->resume();
    EXPECT_EQ(r.events, (std::vector<std::string>{"a", "b", "finished"}));
    // The replay must leave both buffers empty, or the next resume would send the same events
    // again.
    EXPECT_TRUE(relay->buffer.empty());
    EXPECT_FALSE(relay->completionBuffer.has_value());
}

TEST(PauseableSubject, KeepsTheFirstCompletionWhilePaused) {
    auto relay = Relay::make();
    Recorder r;
    auto c = r.attach(*relay);
    relay->pause();
    relay->receive(Combine::Completion<StreamError>::finished());
    // Dropped, because a completion is already held; if the later one replaced it, the list would
    // show "failure 3".
    relay->receive(Combine::Completion<StreamError>::failure(StreamError{3}));
    relay->resume();
    EXPECT_EQ(r.events, std::vector<std::string>{"finished"});
}

TEST(PauseableSubject, ResumeWithoutPauseSendsNothingAndTwoPausesFlushOnce) {
    auto relay = Relay::make();
    Recorder r;
    auto c = r.attach(*relay);
    relay->resume();
    EXPECT_TRUE(r.events.empty());
    relay->pause();
    // Pauses do not nest: the first resume ends both and sends "x", and the second finds nothing
    // left to send.
    relay->pause();
    relay->receive(std::string("x"));
    relay->resume();
    relay->resume();
    EXPECT_EQ(r.events, std::vector<std::string>{"x"});
}

TEST(PauseableSubject, ValuesBufferedAfterACompletionNeverArrive) {
    auto relay = Relay::make();
    Recorder r;
    auto c = r.attach(*relay);
    // Passed on at once, as the relay is still running. It ends the stream, so the value held
    // later is not delivered even when resume flushes it.
    relay->receive(Combine::Completion<StreamError>::finished());
    relay->pause();
    relay->receive(std::string("late"));
    relay->resume();
    EXPECT_EQ(r.events, std::vector<std::string>{"finished"});
}

TEST(PauseableSubject, SubscribesToAnUpstreamAndIsHeldAsAPauseablePublisher) {
    auto relay = Relay::make();
    Combine::PassthroughSubject<std::string, StreamError> upstream;
    auto link = relay->subscribeTo(upstream);
    Recorder r;
    auto c = r.attach(*relay);
    // Shares ownership of the same relay, so pausing through the base type holds back what arrives
    // from upstream.
    std::shared_ptr<PauseablePublisher> holder = relay;
    holder->pause();
    upstream.send("1");
    upstream.send("2");
    EXPECT_TRUE(r.events.empty());
    holder->resume();
    upstream.send("3");
    EXPECT_EQ(r.events, (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace PauseableSubjectTests
