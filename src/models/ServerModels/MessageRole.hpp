#pragma once

#include "platform/json/RawEnum.hpp"

namespace ServerModels {

// Who wrote a message. Unknown strings decode to `unknown`.
enum class MessageRole { ASSISTANT, USER, SYSTEM, unknown };

}  // namespace ServerModels

template <>
struct Foundation::RawEnum<ServerModels::MessageRole> {
    static constexpr std::string_view name = "MessageRole";
    static constexpr std::array<std::string_view, 4> values{"ASSISTANT", "USER", "SYSTEM", "unknown"};
};

namespace ServerModels {

inline MessageRole decodeMessageRole(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(MessageRole::unknown));
}

}  // namespace ServerModels
