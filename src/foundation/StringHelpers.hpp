#pragma once

#include <optional>
#include <string>
#include <string_view>

// The last piece of the text between dots, ignoring empty pieces; none when no piece is left.
std::optional<std::string> lastDotComponent(std::string_view text);
