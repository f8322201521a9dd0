#pragma once

#include "platform/concurrency/Continuation.hpp"

#include <atomic>
#include <memory>
#include <string>

namespace Concurrency {

namespace detail {
// Writes one line through the process log (platform/foundation).
void logCheckedContinuationMisuse(const std::string& function, bool leaked);
}  // namespace detail

// withCheckedContinuation(function:): like UnsafeContinuation, and it reports misuse in the log: a
// second resume ("tried to resume its continuation more than once") and a release of the last copy
// without a resume ("leaked its continuation").
template <class T>
class CheckedContinuation {
public:
    CheckedContinuation(UnsafeContinuation<T> raw, std::string function)
        : checker_(std::make_shared<Checker>(std::move(raw), std::move(function))) {}

    template <class U = T>
        requires(!std::is_void_v<T>)
    void resume(U&& value) const {
        if (!checker_->raw.resume(std::forward<U>(value))) detail::logCheckedContinuationMisuse(checker_->function, false);
    }
    void resume() const
        requires std::is_void_v<T>
    {
        if (!checker_->raw.resume()) detail::logCheckedContinuationMisuse(checker_->function, false);
    }

private:
    struct Checker {
        Checker(UnsafeContinuation<T> r, std::string f) : raw(std::move(r)), function(std::move(f)) {}
        ~Checker() {
            if (!raw.isResumed()) detail::logCheckedContinuationMisuse(function, true);
        }
        UnsafeContinuation<T> raw;
        std::string function;
    };
    std::shared_ptr<Checker> checker_;
};

template <class T, class Body>
auto withCheckedContinuation(std::string function, Body body) {
    return withUnsafeContinuation<T>([function = std::move(function), body = std::move(body)](UnsafeContinuation<T> raw) mutable {
        body(CheckedContinuation<T>(std::move(raw), std::move(function)));
    });
}

}  // namespace Concurrency
