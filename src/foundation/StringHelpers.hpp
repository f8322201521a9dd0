#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/concurrency/Task.hpp"

// The last piece of the text between dots, ignoring empty pieces; none when no piece is left.
std::optional<std::string> lastDotComponent(std::string_view text);

// The number of characters (grapheme clusters) of the text, counted on the shared background pool
// so that a long text does not hold up the caller's executor, where the result comes back.
Concurrency::Task<std::int64_t> asyncCount(std::string text);
