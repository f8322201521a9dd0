#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"

#include "src/Markdown/CharacterCount.hpp"
#include "src/VTMarkdownUtils/ByteRoutines.hpp"

namespace VTMarkdownUtils {

std::vector<int64_t> endPositionMap(std::string_view output) {
    std::vector<int64_t> map{-1, 0};
    std::size_t line = 1;
    for (char byte : output) {
        if (byte == '\n') {
            ++line;
            if (map.size() <= line) map.push_back(0);
        } else {
            // The parser reads a NUL as U+FFFD, and counts its columns so.
            map[line] += byte == '\0' ? 3 : 1;
        }
    }
    map[line] += 1;
    for (std::size_t k = line - 1; k >= 1; --k) map[k] += map[k + 1] + 1;
    return map;
}

MarkdownTextPreprocessResult preprocessMarkdownText(std::string_view text) {
    auto count = static_cast<int64_t>(text.size());
    int64_t keep = preprocessKeepLength(text.data(), count);
    std::string_view output = text;
    if (keep >= 0 && keep <= count && CharacterCount::isBoundary(text, static_cast<std::size_t>(keep)))
        output = text.substr(0, static_cast<std::size_t>(keep));
    return {std::string(output), endPositionMap(output)};
}

}  // namespace VTMarkdownUtils
