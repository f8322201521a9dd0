#pragma once

#include "platform/combine/AnyCancellable.hpp"

#include <functional>

// The pace of the stream's batches: one call per display frame, on the main actor. The screen provides
// it (StreamPresenter).
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    // Calls onFrame once per frame until the returned subscription ends.
    virtual Combine::AnyCancellable onEachFrame(std::function<void()> onFrame) = 0;
};
