#pragma once

#include "src/VTMarkdownUtils/Token.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Small tests the answer renderer asks about inline text. Pure; any thread.
namespace VTMarkdownUtils {

// True when the content of a single-asterisk emphasis reads as prose; false for arithmetic such as "2*3*4".
bool isProseEmphasis(std::string_view text);

// True when a link destination points to a heading of the same page.
bool isHeadingAnchorLink(std::string_view destination);

// The plain runs, "**" delimiters and citation markers of `text` from byte offset `from` to the end, with
// offsets into `text`; nothing when `from` is not a character boundary or a span falls inside a character.
std::optional<std::vector<Token>> scanTokens(std::string_view text, std::size_t from);

}  // namespace VTMarkdownUtils
