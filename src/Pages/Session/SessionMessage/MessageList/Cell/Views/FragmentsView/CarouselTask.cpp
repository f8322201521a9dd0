/*
 * Repeats a step on the main actor, sleeping before each call, so the first step comes one
 * interval after start.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/CarouselTask.hpp"

#include "platform/concurrency/Sleep.hpp"

CarouselTask& CarouselTask::operator=(CarouselTask&& other) noexcept {
    if (this != &other) {
        cancel();
        handle_ = std::move(other.handle_);
        other.handle_ = {};
    }
    return *this;
}

std::chrono::nanoseconds& CarouselTask::interval() {
    static std::chrono::nanoseconds every = std::chrono::seconds(1);
    return every;
}

CarouselTask CarouselTask::start(std::function<bool()> step) {
    CarouselTask task;
    task.handle_ = Concurrency::spawnOnMainActor([step = std::move(step)]() -> Concurrency::Task<void> {
        for (;;) {
            // The interval is read anew on each turn, so a change applies from the next sleep.
            auto pause = Concurrency::sleep(interval());
            const auto slept = co_await pause;
            if (!slept) co_return;
            if (!step()) co_return;
        }
    });
    return task;
}

// Resetting the handle makes a second call, such as the destructor's, do nothing.
void CarouselTask::cancel() {
    if (handle_.valid()) handle_.cancel();
    handle_ = {};
}
