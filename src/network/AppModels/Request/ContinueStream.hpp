#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppModels::Request {

// The body of a cut-off answer's continuation. Only encoded; every key is written.
struct ContinueStream {
    enum class CodingKeys { chat_session_id, message_id, fallback_to_resume };
    static constexpr std::array<std::string_view, 3> codingKeyNames{"chat_session_id", "message_id",
                                                                    "fallback_to_resume"};

    std::string chat_session_id;
    // The service id of the cut-off answer.
    std::int64_t message_id = 0;
    // Lets the service resume the answer instead.
    bool fallback_to_resume = false;

    static std::optional<CodingKeys> codingKey(std::string_view name);
    std::string jsonText() const;
};

}  // namespace AppModels::Request
