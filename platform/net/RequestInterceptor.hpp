#pragma once

#include "platform/net/RequestError.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Net {

class Request;

// What a retrier decides about a failed attempt.
struct RetryResult {
    enum class Decision { retry, retryWithDelay, doNotRetry, doNotRetryWithError };
    Decision decision = Decision::doNotRetry;
    double delay = 0;  // seconds, for retryWithDelay
    std::optional<RequestError> error;

    static RetryResult retryNow() { return {Decision::retry, 0, std::nullopt}; }
    static RetryResult retryAfter(double seconds) { return {Decision::retryWithDelay, seconds, std::nullopt}; }
    static RetryResult doNotRetry() { return {Decision::doNotRetry, 0, std::nullopt}; }
    static RetryResult doNotRetryWith(RequestError error) { return {Decision::doNotRetryWithError, 0, std::move(error)}; }
};

// Asked, on the network thread, after each failed attempt of a request that got no HTTP response;
// calls completion exactly once (later calls are ignored).
class RequestRetrier {
public:
    virtual ~RequestRetrier() = default;
    virtual void retry(Request& request, const RequestError& error, std::function<void(RetryResult)> completion) = 0;
};

// Retriers asked in order; the first that does not decline decides.
class Interceptor {
public:
    explicit Interceptor(std::vector<std::shared_ptr<RequestRetrier>> retriers) : retriers_(std::move(retriers)) {}
    const std::vector<std::shared_ptr<RequestRetrier>>& retriers() const { return retriers_; }

private:
    std::vector<std::shared_ptr<RequestRetrier>> retriers_;
};

}  // namespace Net
