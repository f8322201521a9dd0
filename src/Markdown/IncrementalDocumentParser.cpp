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

bool isList(const RawMarkup& node) {
    auto kind = node.data().kind();
    return kind == RawMarkupKind::orderedList || kind == RawMarkupKind::unorderedList;
}

}  // namespace

Document IncrementalDocumentParser::parse(std::string_view text, std::size_t stableBytes) {
    if (text.size() < settledBytes_) reset();
    auto document = parseSettled(text, stableBytes);
    if (document) return std::move(*document);
    // The text after the settled items did not start a list: never so for text that continues the one
    // they were settled in. Parsed whole again rather than wrong.
    reset();
    return *parseSettled(text, stableBytes);
}

std::optional<Document> IncrementalDocumentParser::parseSettled(std::string_view text,
                                                                std::size_t stableBytes) {
    stableBytes = std::clamp(stableBytes, settledBytes_, text.size());
    auto parse = CommonMarkConverter::parseContinuation(
        text.substr(settledBytes_), stableBytes - settledBytes_, {settledLines_, settledMermaids_}, options_);
    std::vector<RawMarkupPtr> blocks(parse.document->childSpan().begin(), parse.document->childSpan().end());
    if (openList_) {
        // The list the text was parsed on in: its settled items, then the items parsed now.
        if (blocks.empty() || !isList(*blocks.front())) return std::nullopt;
        const auto& continued = *blocks.front();
        std::optional<SourceRange> range;
        if (openList_->start && continued.parsedRange())
            range = SourceRange(*openList_->start, continued.parsedRange()->end());
        blocks.front() =
            RawMarkup::makeLending(openList_->data, std::move(range), *openList_->items,
                                   openList_->itemSubtrees, openList_->items, continued.childSpan());
    }

    // The settled blocks, then the blocks parsed now, under one document node.
    auto& settled = *settled_;
    auto root = settled.empty() && !openList_
                    ? parse.document
                    : RawMarkup::makeLending(RawMarkupData::document{}, parse.document->parsedRange(),
                                             settled, settledSubtrees_, settled_, blocks);

    const auto newlySettled = std::span(blocks).first(static_cast<std::size_t>(parse.settledBlocks));
    if (!newlySettled.empty() && openList_) {
        // The list is settled as a whole now.
        settledMermaids_ -= openList_->itemMermaids;
        openList_.reset();
    }
    for (const auto& block : newlySettled) {
        settled.push_back(block);
        settledSubtrees_ += block->subtreeCount();
        settledMermaids_ += mermaidBlocksIn(*block);
    }
    if (parse.settledItems > 0) {
        // Items of the list after the settled blocks: of the list the text was parsed on in, or of a new one.
        const auto& list = *blocks[newlySettled.size()];
        const auto items = parse.document->child(static_cast<int64_t>(newlySettled.size()))->childSpan();
        if (!openList_) {
            openList_ = OpenList{
                list.data(), list.parsedRange() ? std::optional(list.parsedRange()->start()) : std::nullopt};
        }
        for (const auto& item : items.first(static_cast<std::size_t>(parse.settledItems))) {
            openList_->items->push_back(item);
            openList_->itemSubtrees += item->subtreeCount();
            const auto mermaids = mermaidBlocksIn(*item);
            openList_->itemMermaids += mermaids;
            settledMermaids_ += mermaids;
        }
    }
    settledBytes_ += parse.settledBytes;
    settledLines_ += parse.settledLines;
    return Document(MarkupData::newRoot(std::move(root)));
}

void IncrementalDocumentParser::reset() {
    // Documents made so far keep the old arrays.
    settled_ = std::make_shared<std::vector<RawMarkupPtr>>();
    settledSubtrees_ = 0;
    openList_.reset();
    settledBytes_ = 0;
    settledLines_ = 0;
    settledMermaids_ = 0;
}
