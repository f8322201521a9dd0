/*
 * Pauses and resumes the output of all streams of a session together, with a timer that ends a
 * forgotten pause.
 */
#include "src/chat/StreamOutput.hpp"

#include "src/chat/SessionStream.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/models/AppModels/Session.hpp"

#include "platform/concurrency/MainActor.hpp"

#include <chrono>

namespace Sse {

namespace {

// Paused output is let go after this long even when the scroll that paused it never ends.
constexpr auto pausedOutputLimit = std::chrono::seconds(3);

}  // namespace

void pauseStreamOutput(AppModels::Session& session) {
    Concurrency::MainActor::assertIsolated();
    auto& streams = *session.streams;
    for (const auto& [id, entry] : streams._stream.wrappedValue()) entry->pauseable->pause();
    // A new pause restarts the three seconds; otherwise the earlier timer would cut it short.
    streams._pauseTimeout.cancel();
    // The timer holds the session weakly, so a pending pause does not keep it alive.
    const std::weak_ptr<AppModels::Session> weak = session.shared_from_this();
    streams._pauseTimeout = Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
        auto sleeping = StreamClock::shared().sleep(pausedOutputLimit);
        // A cancelled sleep must not resume, since a newer pause may be in force.
        if (!co_await std::move(sleeping)) co_return;
        if (const auto held = weak.lock()) resumeStreamOutput(*held);
    });
}

void resumeStreamOutput(AppModels::Session& session) {
    Concurrency::MainActor::assertIsolated();
    auto& streams = *session.streams;
    // When the timer itself calls this, its sleep is already over, so the cancellation does not
    // stop the resume.
    streams._pauseTimeout.cancel();
    for (const auto& [id, entry] : streams._stream.wrappedValue()) entry->pauseable->resume();
}

}  // namespace Sse
