#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Combine {

// Ends a subscription when cancelled or destroyed. Move-only; cancelling twice does nothing.
class AnyCancellable {
public:
    AnyCancellable() = default;
    explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    AnyCancellable(AnyCancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    AnyCancellable& operator=(AnyCancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    ~AnyCancellable() { cancel(); }

    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

    // True until cancelled (or moved from).
    bool isActive() const { return static_cast<bool>(cancel_); }

    // store(in:): moves this subscription into the collection.
    void store(std::vector<AnyCancellable>& collection) && { collection.push_back(std::move(*this)); }

private:
    std::function<void()> cancel_;
};

// Swift's Set<AnyCancellable>: clearing it (or destroying it) ends every subscription in it.
using Cancellables = std::vector<AnyCancellable>;

}  // namespace Combine
