#include "platform/concurrency/MainLoopWait.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/detail/AsioRuntime.hpp"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

namespace Concurrency {

namespace asio = boost::asio;

namespace {
asio::io_context& loop() {
    auto& io = detail::mainContext();
    if (io.stopped()) io.restart();
    return io;
}
}  // namespace

std::size_t MainLoopWait::runUntil(TimePoint deadline) {
    MainActor::assertIsolated();
    return loop().run_until(deadline);
}

std::size_t MainLoopWait::forJobs(std::optional<TimePoint> deadline) {
    MainActor::assertIsolated();
    auto& io = loop();
    std::size_t first = 0;
    if (!deadline) {
        first = io.run_one();
    } else if (*deadline - std::chrono::steady_clock::now() <= std::chrono::seconds(1)) {
        first = io.run_one_until(*deadline);
    } else {
        // Asio's own timed wait wakes every second to look at the clock; a timer of the loop ends a
        // longer wait in one piece. Its handler is not a job.
        std::size_t timerRuns = 0;
        std::size_t ran = 0;
        {
            asio::steady_timer timer(io, *deadline);
            timer.async_wait([&timerRuns](const boost::system::error_code&) { ++timerRuns; });
            ran = io.run_one();
            timer.cancel();
            // The cancelled wait's handler is queued at once; it runs before the counter goes.
            while (timerRuns == 0) {
                const auto one = io.run_one();
                if (one == 0 && io.stopped()) io.restart();
                ran += one;
            }
        }
        first = ran - timerRuns;
        if (first == 0) return 0;
    }
    return first == 0 ? 0 : first + MainActor::drain();
}

struct MainLoopReadable::Watch : std::enable_shared_from_this<Watch> {
    asio::posix::stream_descriptor descriptor;
    std::function<void()> onReadable;
    bool watching = true;

    Watch(int fd, std::function<void()> handler)
        : descriptor(detail::mainContext(), fd), onReadable(std::move(handler)) {}

    void arm() {
        descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                              [self = shared_from_this()](const boost::system::error_code& error) {
                                  if (error || !self->watching) return;
                                  self->onReadable();
                                  if (self->watching) self->arm();
                              });
    }
};

MainLoopReadable::MainLoopReadable(int descriptor, std::function<void()> onReadable)
    : watch_(std::make_shared<Watch>(descriptor, std::move(onReadable))) {
    MainActor::assertIsolated();
    watch_->arm();
}

MainLoopReadable::~MainLoopReadable() {
    watch_->watching = false;
    watch_->onReadable = nullptr;
    boost::system::error_code ignored;
    watch_->descriptor.cancel(ignored);
    // The descriptor is the caller's: the watch lets go of it without closing it.
    (void)watch_->descriptor.release();
}

}  // namespace Concurrency
