#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace LocalService {

// What the service hands out for a short while (captcha challenges and tokens, one-time codes,
// sign-ins waiting for a number), by key. An entry is live for `lifetime` seconds after it was made;
// an expired one is still known, as expired, for `rememberedFor` seconds more, and then forgotten,
// so that what nobody comes back for does not stay for good. Times are seconds on the caller's
// clock, which does not go back. Not thread-safe: the caller's lock guards it.
template <class Value>
class ExpiringEntries {
  public:
    enum class State { live, expired, unknown };

    explicit ExpiringEntries(double lifetime, double rememberedFor = 0)
        : lifetime_(lifetime), rememberedFor_(rememberedFor) {}

    // Adds or replaces the entry of the key, made now.
    void put(std::string key, Value value, double now) {
        forgetOld(now);
        order_.emplace_back(now, key);
        entries_.insert_or_assign(std::move(key), Entry{std::move(value), now});
    }

    // An empty key (a request without one) names nothing.
    State state(const std::string& key, double now) {
        forgetOld(now);
        if (key.empty()) return State::unknown;
        const auto found = entries_.find(key);
        if (found == entries_.end()) return State::unknown;
        return now - found->second.madeAt <= lifetime_ ? State::live : State::expired;
    }

    // The live entry of the key, left in place; none for an expired or unknown one.
    Value* find(const std::string& key, double now) {
        if (state(key, now) != State::live) return nullptr;
        return &entries_.find(key)->second.value;
    }

    // The live entry of the key, taken out; none for an expired or unknown one (which goes too).
    std::optional<Value> take(const std::string& key, double now) {
        const auto live = state(key, now) == State::live;
        const auto found = entries_.find(key);
        if (found == entries_.end()) return std::nullopt;
        auto value = live ? std::optional<Value>(std::move(found->second.value)) : std::nullopt;
        entries_.erase(found);
        return value;
    }

    void erase(const std::string& key) { entries_.erase(key); }

    // Every entry still kept, live or expired.
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Value value;
        double madeAt = 0;
    };

    // Entries are made in time order, so the oldest are at the front.
    void forgetOld(double now) {
        while (!order_.empty() && now - order_.front().first > lifetime_ + rememberedFor_) {
            const auto found = entries_.find(order_.front().second);
            // A key made again later keeps its newer entry.
            if (found != entries_.end() && found->second.madeAt == order_.front().first) entries_.erase(found);
            order_.pop_front();
        }
    }

    double lifetime_;
    double rememberedFor_;
    std::map<std::string, Entry> entries_;
    std::deque<std::pair<double, std::string>> order_;
};

}  // namespace LocalService
