#include "platform/concurrency/Executor.hpp"

#include "platform/concurrency/detail/AsioRuntime.hpp"
#include "platform/concurrency/detail/TimerState.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>

namespace Concurrency {

namespace asio = boost::asio;

namespace {

// Asio handlers must be copy-constructible in some paths; a shared box keeps move-only jobs movable.
struct JobBox {
    std::shared_ptr<Job> job;
    void operator()() const { (*job)(); }
};

JobBox box(Job job) { return JobBox{std::make_shared<Job>(std::move(job))}; }

// Ends a unit of the pool's work however its job ends.
struct PoolWorkDone {
    std::atomic<unsigned>* strandQueued = nullptr;
    ~PoolWorkDone() {
        if (!strandQueued || strandQueued->fetch_sub(1) == 1) detail::poolWorkDone();
    }
};

class PoolExecutor final : public Executor {
public:
    void post(Job job) override {
        detail::poolWorkQueued();
        asio::post(detail::globalPool(), [job = box(std::move(job))] {
            const PoolWorkDone done;
            job();
        });
    }
    bool isCurrent() const override { return detail::globalPool().get_executor().running_in_this_thread(); }
    const char* name() const override { return "global"; }
};

class StrandExecutor final : public Executor {
public:
  explicit StrandExecutor(const char* name)
      : strand_(asio::make_strand(detail::globalPool().get_executor())), name_(name) {}
  // A strand is one unit of the pool's work while it has jobs queued: they run one after another.
  void post(Job job) override {
      if (queued_->fetch_add(1) == 0) detail::poolWorkQueued();
      asio::post(strand_, [job = box(std::move(job)), queued = queued_] {
          const PoolWorkDone done{queued.get()};
          job();
      });
  }
  bool isCurrent() const override { return strand_.running_in_this_thread(); }
  const char* name() const override { return name_; }

private:
  asio::strand<asio::io_context::executor_type> strand_;
  const char* name_;
  // Kept by the jobs too: the last may end after the executor is gone.
  std::shared_ptr<std::atomic<unsigned>> queued_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace

const ExecutorRef& globalExecutor() {
    // Never destroyed, as the main actor's: work may still be posted while the program ends.
    static const ExecutorRef* const executor = new ExecutorRef(std::make_shared<PoolExecutor>());  // NOLINT
    return *executor;
}

ExecutorRef makeSerialExecutor(const char* name) { return std::make_shared<StrandExecutor>(name); }

void TimerToken::cancel() const {
    if (!state_ || state_->cancelled.exchange(true)) return;
    if (const auto id = state_->timerId.load()) detail::cancelTimer(id);
}

bool TimerToken::isCancelled() const { return state_ && state_->cancelled.load(); }

TimerToken scheduleAfter(const ExecutorRef& executor, std::chrono::nanoseconds delay, Job job) {
    auto state = std::make_shared<TimerToken::State>();
    auto shared = box(std::move(job));
    const auto id = detail::startTimer(delay, [state, executor, shared](bool cancelled) {
        if (cancelled || state->cancelled.load()) return;
        executor->post([state, shared] {
            if (!state->cancelled.load()) shared();
        });
    });
    state->timerId.store(id);
    if (state->cancelled.load()) detail::cancelTimer(id);
    return TimerToken(state);
}

}  // namespace Concurrency
