#pragma once

#include <string_view>

// Stops the program on a broken invariant of the syntax tree, after logging `where: message`.
[[noreturn]] void markupStop(std::string_view where, std::string_view message);
