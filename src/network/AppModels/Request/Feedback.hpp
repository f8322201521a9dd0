#pragma once

#include "platform/json/RawEnum.hpp"
#include "src/models/ServerModels/Message.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppModels::Request {

// The user's rating of an answer. "feedback_type" is always written (null takes a rating back); the
// description and the tag only when present.
struct Feedback {
    // Why an answer was disliked.
    enum class Tag { nonsense, fake, harmful, other };

    std::string chat_session_id;
    std::int64_t message_id = 0;
    ServerModels::Message::Feedback::Type feedback_type = ServerModels::Message::Feedback::Type::none;
    std::optional<std::string> description;
    std::optional<Tag> feedback_tag;

    // The tag of a raw text; none for any other text.
    static std::optional<Tag> tag(std::string_view raw);
    std::string jsonText() const;
};

}  // namespace AppModels::Request

template <>
struct Foundation::RawEnum<AppModels::Request::Feedback::Tag> {
    static constexpr std::string_view name = "Tag";
    static constexpr std::array<std::string_view, 4> values{"nonsense", "fake", "harmful", "other"};
};
