/*
 * Decides after each failure whether a request is sent again and after what wait. The remaining
 * count and the next delay are state shared across calls, guarded by the mutex.
 */
#include "src/network/BackOffRetry.hpp"

#include "platform/net/Request.hpp"

#include <optional>

BackOffRetry::BackOffRetry(ApiEndpoint endpoint, double delay, double scale, double maxDelay, int times)
    : endpoint_(endpoint), delay_(delay), scale_(scale), maxDelay_(maxDelay), times_(times) {}

void BackOffRetry::retry(Net::Request& request, const Net::RequestError&,
                         std::function<void(Net::RetryResult)> completion) {
    if (request.response()) {
        completion(Net::RetryResult::doNotRetry());
        return;
    }
    std::optional<double> wait;
    {
        const std::lock_guard lock(mutex_);
        if (times_ > 0) {
            // The current delay is used first and scaled afterwards: delay 1, scale 2, maximum 5
            // and 4 times give waits of 1, 2, 4 and 5, then no retry.
            wait = delay_;
            --times_;
            delay_ *= scale_;
            if (delay_ > maxDelay_) delay_ = maxDelay_;
        }
    }
    // Called outside the lock, so the completion may itself read delay() or times().
    completion(wait ? Net::RetryResult::retryAfter(*wait) : Net::RetryResult::doNotRetry());
}

double BackOffRetry::delay() const {
    const std::lock_guard lock(mutex_);
    return delay_;
}

int BackOffRetry::times() const {
    const std::lock_guard lock(mutex_);
    return times_;
}
