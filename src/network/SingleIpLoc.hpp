#pragma once

#include "platform/concurrency/Task.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Keeps one location hint fresh: queries its endpoint, keeps the value for the lifetime the answer
// gives, and retries failures with a doubling back-off. Runs on the main actor.
class SingleIpLoc {
public:
    // One answer of an IP-location endpoint: the envelope's value and its "X-hif-ttl" header.
    struct Answer {
        std::string value;
        std::optional<std::string> ttlHeader;
    };

    struct Environment {
        // The GET of the endpoint (3-second time-out); nothing when it failed in any way.
        std::function<Concurrency::Task<std::optional<Answer>>(const std::string& url)> getValue;
        std::function<Concurrency::Task<void>()> waitNetOk;
        // The remote setting "hif_max_retry_interval_secs".
        std::function<std::uint64_t()> maxRetryIntervalSecs;
        // Sleeps on the caller's executor; false when the sleep was cancelled.
        std::function<Concurrency::Task<bool>(std::chrono::nanoseconds)> sleep;
    };

    static constexpr std::uint64_t defaultMaxRetryIntervalSecs = 600;

    // Starts the refresh loop at once, in a main-actor task.
    SingleIpLoc(std::string url, Environment environment);
    // Ends the refresh loop (its sleeps and network wait end at once).
    ~SingleIpLoc();
    SingleIpLoc(const SingleIpLoc&) = delete;
    SingleIpLoc& operator=(const SingleIpLoc&) = delete;

    // The value of the last successful query; nothing before the first. Main actor.
    std::optional<std::string> ipLoc() const;
    const std::string& url() const;

    // The lifetime in "X-hif-ttl": unsigned decimal seconds, a leading "+" allowed; nothing when the
    // header is missing, empty, negative, not a number or too large.
    static std::optional<std::uint64_t> parseLifetime(std::optional<std::string_view> header);
    // Text that may stand as a header value: no control characters other than tab.
    static bool isValidHeaderValue(std::string_view value);
    // Seconds to a sleep, saturating instead of overflowing.
    static std::chrono::nanoseconds seconds(std::uint64_t seconds);

    struct State;

private:
    std::shared_ptr<State> state_;
    Concurrency::TaskHandle<void> loop_;
};
