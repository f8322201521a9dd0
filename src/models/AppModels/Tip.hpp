#pragma once

#include <string>

namespace AppModels::MessageParts {

// A notice the service attaches to a message, shown above or below it.
struct Tip {
    enum class TipType { error, warning, unknown };
    enum class TipPosition { top, bottom };

    TipType type = TipType::unknown;
    std::string content;
    TipPosition position = TipPosition::top;

    friend bool operator==(const Tip&, const Tip&) = default;
};

}  // namespace AppModels::MessageParts
