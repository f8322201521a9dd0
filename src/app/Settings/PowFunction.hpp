#pragma once

#include <optional>
#include <string_view>

// The features whose requests can need a signed-in proof-of-work answer.
enum class PowFunction { search, reasoning, completion, file };

namespace PowFunctions {
// Exact match of "search", "ruminex", "completion", "file".
std::optional<PowFunction> fromRaw(std::string_view raw);
std::string_view rawValue(PowFunction function);
}  // namespace PowFunctions
