#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VTMarkdownUtils {

// A streamed text made ready to parse, with the map that tells where it ends.
struct MarkdownTextPreprocessResult {
    // The input, or the input without its unfinished last line.
    std::string output;
    // Entry 0 is -1; entry k (lines from 1) is 1 + the UTF-8 bytes from the start of line k to the end of
    // `output`, as the parser counts its lines and columns (a line ends at LF, CR or CR LF; a NUL byte is
    // read as U+FFFD, three bytes). A position (line L, column C) lies at or past the end exactly when L is
    // not below the count or C is not below entry L.
    std::vector<int64_t> sourceEndRelativePositionInOutputUTF8;

    friend bool operator==(const MarkdownTextPreprocessResult&,
                           const MarkdownTextPreprocessResult&) = default;
};

// Holds back an unfinished last line of a text that is still streaming, and maps where the rest ends.
// Never fails.
MarkdownTextPreprocessResult preprocessMarkdownText(std::string_view text);

// The end-position map of a text (see `MarkdownTextPreprocessResult`).
std::vector<int64_t> endPositionMap(std::string_view output);

}  // namespace VTMarkdownUtils
