#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"

#include "src/Markdown/CharacterCount.hpp"
#include "src/VTMarkdownUtils/ByteRoutines.hpp"

namespace VTMarkdownUtils {

std::vector<int64_t> endPositionMap(std::string_view output) {
    // Where each line starts and how long the text is, as the parser counts them: a line ends at
    // LF, CR or CR LF, and a NUL is read as U+FFFD.
    std::vector<int64_t> starts{0};
    int64_t columns = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char byte = output[i];
        columns += byte == '\0' ? 3 : 1;
        if (byte == '\n' || (byte == '\r' && (i + 1 == output.size() || output[i + 1] != '\n')))
            starts.push_back(columns);
    }
    std::vector<int64_t> map{-1};
    for (const int64_t start : starts) map.push_back(columns - start + 1);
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
