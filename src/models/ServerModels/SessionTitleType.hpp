#pragma once

#include "platform/json/RawEnum.hpp"

namespace ServerModels {

// How a session's title came about. No fallback: an unknown string fails the session.
enum class SessionTitleType { WIP, USER, SYSTEM };

}  // namespace ServerModels

template <>
struct Foundation::RawEnum<ServerModels::SessionTitleType> {
    static constexpr std::string_view name = "SessionTitleType";
    static constexpr std::array<std::string_view, 3> values{"WIP", "USER", "SYSTEM"};
};

namespace ServerModels {

inline SessionTitleType decodeSessionTitleType(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum<SessionTitleType>(node, std::nullopt);
}

}  // namespace ServerModels
