#pragma once

#include "platform/json/RawEnum.hpp"

namespace AppModels {

// Which of the service's assistants a conversation talks to. Coded as its raw value.
enum class AgentId { coder, chat };

struct Agent {
    AgentId id = AgentId::chat;
    friend bool operator==(const Agent&, const Agent&) = default;
};

}  // namespace AppModels

template <>
struct Foundation::RawEnum<AppModels::AgentId> {
    static constexpr std::string_view name = "AgentId";
    static constexpr std::array<std::string_view, 2> values{"coder", "chat"};
};
