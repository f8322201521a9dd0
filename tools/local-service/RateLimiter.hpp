#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace LocalService {

// Counts events per key over a sliding window: at most `limit` events in any `windowSeconds`.
// Times are seconds on the caller's clock. Safe to use from several threads.
class RateLimiter {
  public:
    struct Rule {
        int limit = 0;
        double windowSeconds = 0;
    };

    explicit RateLimiter(Rule rule) : rule_(rule) {}

    // Records one event when it fits under the limit; false (and nothing recorded) when it does not.
    bool take(std::string_view key, double now);
    // Records one event, whether or not it fits.
    void record(std::string_view key, double now);
    // Whether the window is full, so that the next event would be refused.
    bool isExhausted(std::string_view key, double now);
    void reset(std::string_view key);

  private:
    void expire(std::deque<double>& events, double now) const;

    Rule rule_;
    std::mutex mutex_;
    std::map<std::string, std::deque<double>, std::less<>> events_;
};

}  // namespace LocalService
