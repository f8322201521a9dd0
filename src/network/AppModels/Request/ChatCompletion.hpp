#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AppModels::Request {

// The body of a new prompt's stream. Every key is written; an absent value is a JSON null.
struct ChatCompletion {
    enum class CodingKeys {
        chat_session_id,
        audio_id,
        parent_message_id,
        prompt,
        ref_file_ids,
        thinking_enabled,
        search_enabled,
        preempt
    };
    static constexpr std::array<std::string_view, 8> codingKeyNames{
        "chat_session_id", "audio_id",         "parent_message_id", "prompt",
        "ref_file_ids",    "thinking_enabled", "search_enabled",    "preempt"};

    std::string chat_session_id;
    std::optional<std::string> audio_id;
    std::optional<std::int64_t> parent_message_id;
    std::string prompt;
    // None is sent as null, an empty list as [].
    std::optional<std::vector<std::string>> ref_file_ids;
    bool thinking_enabled = false;
    bool search_enabled = false;
    bool preempt = false;

    static std::optional<CodingKeys> codingKey(std::string_view name);
    std::string jsonText() const;
};

}  // namespace AppModels::Request
