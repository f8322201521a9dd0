#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppModels::Request {

// The body of an edited prompt's stream. Only encoded; every key is written.
struct EditMessage {
    enum class CodingKeys { chat_session_id, message_id, prompt, search_enabled, thinking_enabled };
    static constexpr std::array<std::string_view, 5> codingKeyNames{"chat_session_id", "message_id", "prompt",
                                                                    "search_enabled", "thinking_enabled"};

    std::string chat_session_id;
    // The service id of the user message that is edited.
    std::int64_t message_id = 0;
    std::string prompt;
    bool search_enabled = false;
    bool thinking_enabled = false;

    static std::optional<CodingKeys> codingKey(std::string_view name);
    std::string jsonText() const;
};

}  // namespace AppModels::Request
