#pragma once

#include "platform/json/RawEnum.hpp"

namespace ServerModels {

// The service's state of a message. Unknown strings (lower case included) decode to `FINISHED`.
enum class MessageStatus { FINISHED, WIP, CONTENT_FILTER, INCOMPLETE, CONTEXT_LENGTH_EXCEEDED };

}  // namespace ServerModels

template <>
struct Foundation::RawEnum<ServerModels::MessageStatus> {
    static constexpr std::string_view name = "MessageStatus";
    static constexpr std::array<std::string_view, 5> values{"FINISHED", "WIP", "CONTENT_FILTER", "INCOMPLETE", "CONTEXT_LENGTH_EXCEEDED"};
};

namespace ServerModels {

inline MessageStatus decodeMessageStatus(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(MessageStatus::FINISHED));
}

}  // namespace ServerModels
