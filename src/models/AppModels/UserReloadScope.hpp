#pragma once

#include <cstdint>

namespace AppModels::MessageParts {

// Which parts of a user message's row the next refresh rebuilds; absent means all.
struct UserReloadScope {
    std::int64_t rawValue = 0;

    static constexpr std::int64_t prompt = 1;
    static constexpr std::int64_t operationBar = 2;
    static constexpr std::int64_t hint = 4;
    static constexpr std::int64_t retry = 8;

    bool contains(std::int64_t member) const { return (rawValue & member) == member; }
    UserReloadScope& insert(std::int64_t members) {
        rawValue |= members;
        return *this;
    }
    friend bool operator==(const UserReloadScope&, const UserReloadScope&) = default;
};

}  // namespace AppModels::MessageParts
