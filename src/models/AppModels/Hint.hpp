#pragma once

#include <string>

#include "platform/json/RawEnum.hpp"

namespace AppModels::MessageParts {

enum class HintType { error, warning };

// A short notice that the client attaches to a message (the stream's hint or error).
struct Hint {
    HintType type = HintType::error;
    std::string content;

    friend bool operator==(const Hint&, const Hint&) = default;
};

}  // namespace AppModels::MessageParts

template <>
struct Foundation::RawEnum<AppModels::MessageParts::HintType> {
    static constexpr std::string_view name = "HintType";
    static constexpr std::array<std::string_view, 2> values{"error", "warning"};
};
