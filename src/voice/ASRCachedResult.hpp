#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the cached-result request gives back: the recognised text, or a failure code with its toast.
struct ASRCachedResult {
    std::optional<std::string> text;
    std::optional<std::int64_t> code;
    std::optional<std::string> toast;
};
