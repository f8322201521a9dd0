#pragma once

#include "src/Markdown/TrimmedLine.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text, cut at U+000A, U+000B, U+000C, U+000D (CR LF counts once), U+0085, U+2028 and U+2029.
// An empty text is one empty line; a text ending in a break ends with an empty line.
class LazySplitLines {
  public:
    class Iterator {
      public:
        Iterator(std::string_view input, SourceName source);
        std::optional<TrimmedLine> next();

        int64_t precedingConsecutiveEmptyLineCount = 0;
        std::vector<std::string_view> rawLines;
        std::size_t index = 0;
        SourceName source;
    };

    LazySplitLines(std::string_view input, SourceName source = std::nullopt)
        : input(input), source(std::move(source)) {}

    Iterator makeIterator() const { return Iterator(input, source); }
    std::vector<TrimmedLine> lines() const;

    // The lines of `text` as views into it.
    static std::vector<std::string_view> split(std::string_view text);

    std::string_view input;
    SourceName source;
};
