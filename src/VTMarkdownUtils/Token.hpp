#pragma once

#include "src/VTMarkdownUtils/TokenType.hpp"

#include <cstddef>

namespace VTMarkdownUtils {

// A scanned token: byte offsets into the scanned text, `end` exclusive.
struct Token {
    TokenType type;
    std::size_t start;
    std::size_t end;

    friend bool operator==(const Token&, const Token&) = default;
};

}  // namespace VTMarkdownUtils
