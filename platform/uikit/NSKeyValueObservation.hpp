/*
 * Keeps the callback that ends an observation and runs it at most once: on invalidate(), on
 * destruction or when another observation is assigned over it. Moving hands the callback on and
 * leaves the source empty.
 */
#pragma once

#include <functional>
#include <utility>

namespace UIKit {

// One observation of a value: it ends when invalidated or destroyed. Move-only.
class NSKeyValueObservation {
public:
    NSKeyValueObservation() = default;
    explicit NSKeyValueObservation(std::function<void()> invalidate) : invalidate_(std::move(invalidate)) {}
    NSKeyValueObservation(NSKeyValueObservation&& other) noexcept
        : invalidate_(std::exchange(other.invalidate_, nullptr)) {}
    NSKeyValueObservation& operator=(NSKeyValueObservation&& other) noexcept {
        if (this != &other) {
            invalidate();
            invalidate_ = std::exchange(other.invalidate_, nullptr);
        }
        return *this;
    }
    NSKeyValueObservation(const NSKeyValueObservation&) = delete;
    NSKeyValueObservation& operator=(const NSKeyValueObservation&) = delete;
    ~NSKeyValueObservation() { invalidate(); }

    void invalidate() {
        // The field is emptied before the call, so a callback that reaches this object again finds
        // nothing to run.
        if (auto end = std::exchange(invalidate_, nullptr)) end();
    }

private:
    std::function<void()> invalidate_;
};

}  // namespace UIKit
