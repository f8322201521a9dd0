#pragma once

#include "platform/foundation/Date.hpp"

#include <string>
#include <variant>

// An action asked for by a link of the app's own scheme: open a shared conversation, or start a new
// chat. Valid until its expiry.
class LaunchTask {
  public:
    struct OpenShare {
        std::string shareId;
        Foundation::Date expire;
        friend bool operator==(const OpenShare&, const OpenShare&) = default;
    };
    struct NewChat {
        Foundation::Date expire;
        friend bool operator==(const NewChat&, const NewChat&) = default;
    };
    using Value = std::variant<OpenShare, NewChat>;

    static LaunchTask openShare(std::string shareId, Foundation::Date expire) {
        return LaunchTask(OpenShare{std::move(shareId), expire});
    }
    static LaunchTask newChat(Foundation::Date expire) { return LaunchTask(NewChat{expire}); }

    const Value& value() const { return value_; }
    Foundation::Date expire() const;
    // Strictly before `now`.
    bool isExpired(Foundation::Date now) const { return expire() < now; }
    bool isExpired() const { return isExpired(Foundation::Date::now()); }
    // Two tasks of the same case are of the same kind, whatever they carry.
    bool isSameKind(const LaunchTask& other) const { return value_.index() == other.value_.index(); }

    friend bool operator==(const LaunchTask&, const LaunchTask&) = default;

  private:
    explicit LaunchTask(Value value) : value_(std::move(value)) {}
    Value value_;
};
