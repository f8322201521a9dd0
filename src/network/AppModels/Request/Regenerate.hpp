#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppModels::Request {

// The body of a regenerated answer's stream. Only encoded; every key is written.
struct Regenerate {
    enum class CodingKeys { chat_session_id, child_message_id, search_enabled, thinking_enabled };
    static constexpr std::array<std::string_view, 4> codingKeyNames{"chat_session_id", "child_message_id",
                                                                    "search_enabled", "thinking_enabled"};

    std::string chat_session_id;
    // The service id of the answer that is regenerated.
    std::int64_t child_message_id = 0;
    bool search_enabled = false;
    bool thinking_enabled = false;

    static std::optional<CodingKeys> codingKey(std::string_view name);
    std::string jsonText() const;
};

}  // namespace AppModels::Request
