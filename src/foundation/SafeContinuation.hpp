#pragma once

#include "platform/concurrency/Continuation.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace detail_safeContinuation {
void printResumeMoreThanOnce(const std::string& function);
void printNoResume(const std::string& function);
}  // namespace detail_safeContinuation

// A one-shot bridge from callbacks to a suspended task. The first resume resumes the
// task; a later one prints "warning: resume more than once <function>" and drops its value; releasing
// the holder without a resume prints "warning: no resume <function>" (the task, which nothing can
// resume any more, is then destroyed without going on). Resuming is safe from any thread.
// Held through std::shared_ptr (withSafeContinuation gives one to the body).
template <class T>
class SafeContinuation {
public:
    SafeContinuation(Concurrency::UnsafeContinuation<T> inner, std::string function)
        : inner_(std::move(inner)), function_(std::move(function)) {}
    SafeContinuation(const SafeContinuation&) = delete;
    SafeContinuation& operator=(const SafeContinuation&) = delete;
    ~SafeContinuation() {
        if (!returned_) detail_safeContinuation::printNoResume(function_);
    }

    template <class U = T>
        requires(!std::is_void_v<T>)
    void resume(U&& value) {
        std::lock_guard lock(mutex_);
        if (returned_) {
            detail_safeContinuation::printResumeMoreThanOnce(function_);
            return;
        }
        returned_ = true;
        inner_.resume(std::forward<U>(value));
    }
    void resume()
        requires std::is_void_v<T>
    {
        std::lock_guard lock(mutex_);
        if (returned_) {
            detail_safeContinuation::printResumeMoreThanOnce(function_);
            return;
        }
        returned_ = true;
        inner_.resume();
    }

    const std::string& function() const { return function_; }

private:
    Concurrency::UnsafeContinuation<T> inner_;
    std::mutex mutex_;
    std::string function_;
    bool returned_ = false;
};

// The usual pattern: suspend, create the holder named after the enclosing function, hand it to an
// outside client's callbacks:
//     auto body = [client](auto c) { client->run([c](int r) { c->resume(r); }); };
//     auto v = co_await withSafeContinuation<int>("fetchPow(api:retry:)", std::move(body));
// (A capturing lambda written inside the co_await expression is miscompiled by GCC 12: name it first.)
template <class T, class Body>
auto withSafeContinuation(std::string function, Body body) {
    return Concurrency::withUnsafeContinuation<T>(
        [function = std::move(function), body = std::move(body)](Concurrency::UnsafeContinuation<T> inner) mutable {
            body(std::make_shared<SafeContinuation<T>>(std::move(inner), std::move(function)));
        });
}
