/*
 * Turns the spans that the byte routine predicts for a stream's tail into nodes, dropping each
 * span that does not fit the text.
 */
#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"

#include "src/Markdown/CharacterCount.hpp"
#include "src/VTMarkdownUtils/ByteRoutines.hpp"

namespace VTMarkdownUtils {

std::vector<MarkdownTextPredictionNode> predictTextNodes(std::string_view text) {
    std::vector<MarkdownTextPredictionNode> nodes;
    nodes.reserve(2);
    auto emit = [&](int kind, int64_t start, int64_t end) {
        // A bad span is skipped and the rest are kept, whereas `scanTokens` rejects it with false.
        if (start < 0 || start >= end) return;
        auto size = static_cast<int64_t>(text.size());
        if (end > size) return;
        auto from = static_cast<std::size_t>(start);
        auto to = static_cast<std::size_t>(end);
        // Both ends must be character boundaries, or the slice would begin or end with part of a
        // character.
        if (!CharacterCount::isBoundary(text, from) || !CharacterCount::isBoundary(text, to)) return;
        // The slice points into the caller's bytes and nothing is copied, which ties the nodes to
        // the lifetime of `text`.
        auto slice = text.substr(from, to - from);
        switch (kind) {
            case 0:
                nodes.push_back(MarkdownTextPredictionNode::text(slice));
                break;
            case 1:
                nodes.push_back(MarkdownTextPredictionNode::strong(slice));
                break;
            case 2:
                nodes.push_back(MarkdownTextPredictionNode::inlineCode(slice));
                break;
            default:
                break;
        }
    };
    predictTailSpans(text.data(), static_cast<int64_t>(text.size()), emit);
    return nodes;
}

}  // namespace VTMarkdownUtils
