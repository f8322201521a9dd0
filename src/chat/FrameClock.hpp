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

    // The main screen's display frames, through a display link at the screen's maximum rate; the
    // window host drives them, and headless they come when the display link is stepped.
    static std::shared_ptr<FrameClock> mainScreen();
    // One frame of the main screen: 1000 / its maximum frame rate, in whole milliseconds.
    static std::chrono::milliseconds mainScreenInterval();
};
