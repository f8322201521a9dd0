#pragma once

#include "platform/combine/AnyCancellable.hpp"

#include <chrono>
#include <functional>
#include <memory>

// The pace of the stream's batches: one call per display frame, on the main actor.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Calls onFrame once per frame until the returned subscription ends.
    virtual Combine::AnyCancellable onEachFrame(std::function<void()> onFrame) = 0;

    // A timer on the main actor at 1000 / the main screen's maximum frame rate, in whole milliseconds.
    static std::shared_ptr<FrameClock> mainScreen();
    static std::chrono::milliseconds mainScreenInterval();
};
