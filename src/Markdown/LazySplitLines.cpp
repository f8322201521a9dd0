/*
 * Cuts UTF-8 text into lines by scanning bytes for line breaks, then hands them out numbered from
 * 1. The iterator splits the whole text when it is built, and next() only walks the stored views,
 * so the text must outlive the iterator.
 */
#include "src/Markdown/LazySplitLines.hpp"

namespace {
// Length in bytes of the line break starting at `at`, 0 when there is none.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    // Plain char may be signed, and then bytes such as 0xC2 would be negative and match no case.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    switch (byte(at)) {
        case 0x0A:
        case 0x0B:
        case 0x0C:
            return 1;
        case 0x0D:
            // CR LF is consumed as one break of 2 bytes; counting them apart would add an empty
            // line between.
            return at + 1 < text.size() && byte(at + 1) == 0x0A ? 2 : 1;
        case 0xC2:  // U+0085
            // 0xC2 also starts other characters, so the second byte decides: C2 A0 gives 0 and
            // stays in the line.
            return at + 1 < text.size() && byte(at + 1) == 0x85 ? 2 : 0;
        case 0xE2:  // U+2028, U+2029
            return at + 2 < text.size() && byte(at + 1) == 0x80 &&
                           (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9)
                       ? 3
                       : 0;
        default:
            return 0;
    }
}
}  // namespace

std::vector<std::string_view> LazySplitLines::split(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (auto length = lineBreakLength(text, at)) {
            lines.push_back(text.substr(lineStart, at - lineStart));
            at += length;
            lineStart = at;
        } else {
            ++at;
        }
    }
    // Runs even when nothing is left, so "a\n" gives "a" and "".
    lines.push_back(text.substr(lineStart));
    return lines;
}

LazySplitLines::Iterator::Iterator(std::string_view input, SourceName source)
    : rawLines(split(input)), source(std::move(source)) {}

std::optional<TrimmedLine> LazySplitLines::Iterator::next() {
    if (index == rawLines.size()) return std::nullopt;
    TrimmedLine line(rawLines[index], static_cast<int64_t>(index) + 1, source);
    ++index;
    // Counts the line being returned too: after "a", "", "" the count reads 0, 1, 2.
    precedingConsecutiveEmptyLineCount =
        line.untrimmedText.empty() ? precedingConsecutiveEmptyLineCount + 1 : 0;
    return line;
}

std::vector<TrimmedLine> LazySplitLines::lines() const {
    std::vector<TrimmedLine> result;
    auto iterator = makeIterator();
    while (auto line = iterator.next()) result.push_back(std::move(*line));
    return result;
}
