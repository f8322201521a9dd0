#include "tools/local-service/RateLimiter.hpp"

namespace LocalService {

void RateLimiter::expire(std::deque<double>& events, double now) const {
    while (!events.empty() && events.front() <= now - rule_.windowSeconds) events.pop_front();
}

bool RateLimiter::take(std::string_view key, double now) {
    const std::lock_guard lock(mutex_);
    auto& events = events_[std::string(key)];
    expire(events, now);
    if (static_cast<int>(events.size()) >= rule_.limit) return false;
    events.push_back(now);
    return true;
}

void RateLimiter::record(std::string_view key, double now) {
    const std::lock_guard lock(mutex_);
    auto& events = events_[std::string(key)];
    expire(events, now);
    events.push_back(now);
}

bool RateLimiter::isExhausted(std::string_view key, double now) {
    const std::lock_guard lock(mutex_);
    const auto it = events_.find(key);
    if (it == events_.end()) return rule_.limit <= 0;
    expire(it->second, now);
    return static_cast<int>(it->second.size()) >= rule_.limit;
}

void RateLimiter::reset(std::string_view key) {
    const std::lock_guard lock(mutex_);
    if (const auto it = events_.find(key); it != events_.end()) events_.erase(it);
}

}  // namespace LocalService
