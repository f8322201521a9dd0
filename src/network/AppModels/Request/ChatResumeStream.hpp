#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppModels::Request {

// The body of a resumed answer's stream. Only encoded; every key is written.
struct ChatResumeStream {
    enum class CodingKeys { chat_session_id, message_id };
    static constexpr std::array<std::string_view, 2> codingKeyNames{"chat_session_id", "message_id"};

    std::string chat_session_id;
    // The service id of the answer whose stream is resumed.
    std::int64_t message_id = 0;

    static std::optional<CodingKeys> codingKey(std::string_view name);
    std::string jsonText() const;
};

}  // namespace AppModels::Request
