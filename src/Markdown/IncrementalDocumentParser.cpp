#include "src/Markdown/IncrementalDocumentParser.hpp"

#include "src/Markdown/CommonMarkConverter.hpp"
#include "src/Markdown/MarkupData.hpp"

#include <algorithm>
#include <span>

namespace {

int64_t mermaidBlocksIn(const RawMarkup& node) {
    int64_t count = node.data().kind() == RawMarkupKind::vantorelMermaid ? 1 : 0;
    for (const auto& child : node.childSpan()) count += mermaidBlocksIn(*child);
    return count;
}

}  // namespace

Document IncrementalDocumentParser::parse(std::string_view text, std::size_t stableBytes) {
    if (text.size() < settledBytes_) reset();
    stableBytes = std::clamp(stableBytes, settledBytes_, text.size());
    auto parse = CommonMarkConverter::parseContinuation(
        text.substr(settledBytes_), stableBytes - settledBytes_, {settledLines_, settledMermaids_}, options_);

    // The settled blocks, then the blocks parsed now, under one document node.
    auto& settled = *settled_;
    auto root = settled.empty() ? parse.document
                                : RawMarkup::makeLending(
                                      RawMarkupData::document{}, parse.document->parsedRange(), settled,
                                      settledSubtrees_, settled_, parse.document->childSpan());
    const auto newlySettled =
        root->childSpan().subspan(settled.size(), static_cast<std::size_t>(parse.settledBlocks));
    for (const auto& block : newlySettled) {
        settled.push_back(block);
        settledSubtrees_ += block->subtreeCount();
        settledMermaids_ += mermaidBlocksIn(*block);
    }
    settledBytes_ += parse.settledBytes;
    settledLines_ += parse.settledLines;
    return Document(MarkupData::newRoot(std::move(root)));
}

void IncrementalDocumentParser::reset() {
    // Documents made so far keep the old array.
    settled_ = std::make_shared<std::vector<RawMarkupPtr>>();
    settledSubtrees_ = 0;
    settledBytes_ = 0;
    settledLines_ = 0;
    settledMermaids_ = 0;
}
