#pragma once

#include "src/network/BizResponseError.hpp"

#include <variant>

namespace Sse {

// Why the first send of a new conversation did not start.
struct PreFirstCompletionError {
    struct CreateSessionError {
        Http::BizResponseError error;
    };
    struct SearchWithFile {};
    std::variant<CreateSessionError, SearchWithFile> value;
};

}  // namespace Sse
