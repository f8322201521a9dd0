#pragma once

#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one place where Markdown text becomes a syntax tree: the text is parsed with the options' parser
// option word and extensions, and the parser's node tree is converted into raw nodes in one pass.
// Every text gives a document; any thread may parse, and parses may run at once.
class CommonMarkConverter {
  public:
    // `source` (a URL) is copied into every location of the tree.
    static Document parse(std::string_view text, const std::optional<std::string>& source = std::nullopt,
                          ParseOptions options = {});

    // The 32-bit option word the parser is created with.
    static uint32_t parserOptionWord(ParseOptions options);
};
