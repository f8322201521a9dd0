#pragma once

#include "platform/net/RequestInterceptor.hpp"
#include "src/network/ApiEndpoint.hpp"

#include <mutex>

// The retrier of one request that carries a retry setting. A request that got an HTTP response is
// never retried; otherwise it waits delay, delay*scale, ... (each capped at maxDelay), at most
// `times` retries.
class BackOffRetry final : public Net::RequestRetrier {
  public:
    BackOffRetry(ApiEndpoint endpoint, double delay, double scale, double maxDelay, int times);

    void retry(Net::Request& request, const Net::RequestError& error,
               std::function<void(Net::RetryResult)> completion) override;

    ApiEndpoint endpoint() const { return endpoint_; }
    double delay() const;
    int times() const;

  private:
    ApiEndpoint endpoint_;
    mutable std::mutex mutex_;
    double delay_;
    double scale_;
    double maxDelay_;
    int times_;
};
