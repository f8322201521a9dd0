#include "platform/concurrency/detail/AsioRuntime.hpp"

#include <pthread.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <unordered_map>

namespace Concurrency::detail {

namespace asio = boost::asio;

// The runtime objects live for the whole process and are never destroyed: work that is still
// pending at exit stays reachable instead of running into destroyed contexts.

asio::io_context& mainContext() {
    struct Main {
        // Not the single-thread hint: with it, jobs posted from inside a main job wait in a queue of
        // the thread's own until that job returns, so a job another thread posts later, because of
        // something the main job did, would run first.
        asio::io_context io{BOOST_ASIO_CONCURRENCY_HINT_DEFAULT};
        asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    };
    static Main* main = new Main;  // NOLINT: process lifetime
    return main->io;
}

namespace {

// A unit of work that waits (a job blocked on another) keeps its thread, so there are as many threads
// as units out, and none idle before there is work for it.
struct Pool {
    const unsigned size = std::max(4u, std::thread::hardware_concurrency());
    asio::io_context io{static_cast<int>(size)};
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::atomic<unsigned> out{0};
    std::atomic<unsigned> started{0};

    void queued() {
        const unsigned now = out.fetch_add(1) + 1;
        for (unsigned threads = started.load(); now > threads && threads < size;) {
            if (!started.compare_exchange_weak(threads, threads + 1)) continue;
            std::thread([this] {
                ::pthread_setname_np(::pthread_self(), "vt-pool");
                io.run();
            }).detach();
            break;
        }
    }
};

Pool& pool() {
    static Pool* pool = new Pool;  // NOLINT: process lifetime
    return *pool;
}

}  // namespace

asio::io_context& globalPool() { return pool().io; }

void poolWorkQueued() { pool().queued(); }

void poolWorkDone() { pool().out.fetch_sub(1); }

namespace {

class TimerService {
public:
  TimerService()
      : guard_(io_.get_executor()), thread_([this] {
            ::pthread_setname_np(::pthread_self(), "vt-timers");
            io_.run();
        }) {
      thread_.detach();
  }

    std::uint64_t start(std::chrono::nanoseconds delay, std::function<void(bool)> fire) {
        const std::uint64_t id = next_.fetch_add(1) + 1;
        asio::post(io_, [this, id, delay, fire = std::move(fire)]() mutable {
            auto timer = std::make_shared<asio::steady_timer>(io_, std::max(delay, std::chrono::nanoseconds(0)));
            timers_[id] = timer;
            timer->async_wait([this, id, timer, fire = std::move(fire)](const boost::system::error_code& ec) {
                timers_.erase(id);
                fire(ec == asio::error::operation_aborted);
            });
        });
        return id;
    }

    void cancel(std::uint64_t id) {
        asio::post(io_, [this, id] {
            const auto it = timers_.find(id);
            if (it != timers_.end()) it->second->cancel();
        });
    }

private:
    asio::io_context io_{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::atomic<std::uint64_t> next_{0};
    std::unordered_map<std::uint64_t, std::shared_ptr<asio::steady_timer>> timers_;  // timer thread only
    std::thread thread_;
};

TimerService& timers() {
    static TimerService* service = new TimerService;  // NOLINT: process lifetime
    return *service;
}

}  // namespace

std::uint64_t startTimer(std::chrono::nanoseconds delay, std::function<void(bool cancelled)> fire) {
    return timers().start(delay, std::move(fire));
}

void cancelTimer(std::uint64_t id) { timers().cancel(id); }

}  // namespace Concurrency::detail
