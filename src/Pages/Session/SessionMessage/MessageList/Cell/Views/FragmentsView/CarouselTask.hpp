#pragma once

#include <chrono>
#include <functional>

#include "platform/concurrency/Task.hpp"

// The loop that turns a row's carousel (of queries or of sites): a main-actor task that calls its
// step once a second until it is cancelled, or until the step says the row is gone. Ending the
// object cancels the task, so a row that goes takes its carousel with it.
class CarouselTask {
  public:
    CarouselTask() = default;
    ~CarouselTask() { cancel(); }
    CarouselTask(const CarouselTask&) = delete;
    CarouselTask& operator=(const CarouselTask&) = delete;
    CarouselTask(CarouselTask&& other) noexcept : handle_(std::move(other.handle_)) { other.handle_ = {}; }
    CarouselTask& operator=(CarouselTask&& other) noexcept;

    // `step` returns false when there is nothing left to turn.
    static CarouselTask start(std::function<bool()> step);

    void cancel();
    bool isRunning() const { return handle_.valid() && !handle_.isFinished(); }

    // The time between steps: a second (tests shorten it).
    static std::chrono::nanoseconds& interval();

  private:
    Concurrency::TaskHandle<void> handle_;
};
