#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace VTMarkdownUtils {

// One piece of the text at the end of a stream. The slice views the input text, which must outlive it.
struct MarkdownTextPredictionNode {
    enum class Case { text, strong, inlineCode };

    Case kind;
    std::string_view slice;

    static MarkdownTextPredictionNode text(std::string_view slice) { return {Case::text, slice}; }
    static MarkdownTextPredictionNode strong(std::string_view slice) { return {Case::strong, slice}; }
    static MarkdownTextPredictionNode inlineCode(std::string_view slice) { return {Case::inlineCode, slice}; }

    // Same case and equal text.
    friend bool operator==(const MarkdownTextPredictionNode&, const MarkdownTextPredictionNode&) = default;
};

// Splits the tail text of a stream into how it will look once finished: plain text, then the content of
// an unclosed "**" or backtick already styled. Empty for a tail that may still become block syntax or a
// citation marker. Never fails. The nodes view `text`, which must outlive them.
std::vector<MarkdownTextPredictionNode> predictTextNodes(std::string_view text);
// A temporary string would be gone before the nodes that view it: such calls do not compile.
std::vector<MarkdownTextPredictionNode> predictTextNodes(std::string&& text) = delete;
std::vector<MarkdownTextPredictionNode> predictTextNodes(const std::string&& text) = delete;
// Character arrays and literals, which the two above would otherwise make ambiguous.
inline std::vector<MarkdownTextPredictionNode> predictTextNodes(const char* text) {
    return predictTextNodes(std::string_view(text));
}

}  // namespace VTMarkdownUtils
