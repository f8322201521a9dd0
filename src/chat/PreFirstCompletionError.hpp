#pragma once

#include <string>
#include <variant>

namespace Sse {

// Why the first send of a new conversation did not start.
struct PreFirstCompletionError {
    struct CreateSessionError {
        std::string description;
    };
    struct SearchWithFile {};
    std::variant<CreateSessionError, SearchWithFile> value;
};

}  // namespace Sse
