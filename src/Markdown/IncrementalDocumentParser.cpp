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
    // The text after the settled items or rows did not start a list or a table: never so for text that
    // continues the one they were settled in. Parsed whole again rather than wrong.
    reset();
    return *parseSettled(text, stableBytes);
}

std::optional<Document> IncrementalDocumentParser::parseSettled(std::string_view text,
                                                                std::size_t stableBytes) {
    stableBytes = std::clamp(stableBytes, settledBytes_, text.size());
    CommonMarkConverter::Continuation from{settledLines_, settledMermaids_};
    if (openTable_) {
        from.tableHead = openTable_->headLines;
        from.tableAutocompletedCells = openTable_->autocompletedCells;
    }
    auto parse = CommonMarkConverter::parseContinuation(text.substr(settledBytes_),
                                                        stableBytes - settledBytes_, from, options_);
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
    if (openTable_) {
        // The table the text was parsed on in: its head and settled rows, then the rows parsed now.
        if (blocks.empty()) return std::nullopt;
        auto table = continuedTable(*blocks.front());
        if (!table) return std::nullopt;
        blocks.front() = std::move(table);
    }

    // The settled blocks, then the blocks parsed now, under one document node.
    auto& settled = *settled_;
    auto root = settled.empty() && !openList_ && !openTable_
                    ? parse.document
                    : RawMarkup::makeLending(RawMarkupData::document{}, parse.document->parsedRange(),
                                             settled, settledSubtrees_, settled_, blocks);

    const auto newlySettled = std::span(blocks).first(static_cast<std::size_t>(parse.settledBlocks));
    if (!newlySettled.empty() && openList_) {
        // The list is settled as a whole now.
        settledMermaids_ -= openList_->itemMermaids;
        openList_.reset();
    }
    if (!newlySettled.empty()) openTable_.reset();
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
    if (parse.settledRows > 0) {
        // Rows of the table after the settled blocks: of the table the text was parsed on in, or of a new
        // one.
        const auto& table = *blocks[newlySettled.size()];
        const auto rows =
            parse.document->child(static_cast<int64_t>(newlySettled.size()))->child(1)->childSpan();
        if (!openTable_) {
            openTable_ =
                OpenTable{table.child(0),
                          table.parsedRange() ? std::optional(table.parsedRange()->start()) : std::nullopt};
        }
        for (const auto& row : rows.first(static_cast<std::size_t>(parse.settledRows))) {
            openTable_->rows->push_back(row);
            openTable_->rowSubtrees += row->subtreeCount();
        }
        openTable_->headLines = std::move(parse.tableHead);
        openTable_->autocompletedCells = parse.tableAutocompletedCells;
    }
    settledBytes_ += parse.settledBytes;
    settledLines_ += parse.settledLines;
    return Document(MarkupData::newRoot(std::move(root)));
}

RawMarkupPtr IncrementalDocumentParser::continuedTable(const RawMarkup& continued) const {
    if (continued.data().kind() != RawMarkupKind::table || continued.childCount() != 2) return nullptr;
    const auto& body = *continued.child(1);
    if (body.data().kind() != RawMarkupKind::tableBody) return nullptr;
    // The table reaches from its own start to the end of the table parsed on; its body, from its first row.
    const auto end = continued.parsedRange();
    std::optional<SourceRange> range;
    if (openTable_->start && end) range = SourceRange(*openTable_->start, end->end());
    std::optional<SourceRange> bodyRange = openTable_->rows->front()->parsedRange();
    if (bodyRange && end) bodyRange = SourceRange(bodyRange->start(), end->end());
    const RawMarkupPtr parts[] = {
        openTable_->head,
        RawMarkup::makeLending(RawMarkupData::tableBody{}, std::move(bodyRange), *openTable_->rows,
                               openTable_->rowSubtrees, openTable_->rows, body.childSpan()),
    };
    return RawMarkup::make(continued.data(), std::move(range), parts);
}

Document IncrementalDocumentParser::parseInPieces(std::string_view text, ParseOptions options) {
    IncrementalDocumentParser parser(options);
    if (CommonMarkConverter::settlesBlocks(options)) {
        for (std::size_t at = 0; const auto end = pieceEnd(text, at, parser.settledBytes());) {
            at = *end;
            parser.parse(text.substr(0, at), at);
        }
    }
    return parser.parse(text, text.size());
}

std::optional<std::size_t> IncrementalDocumentParser::pieceEnd(std::string_view text, std::size_t from,
                                                               std::size_t settledBytes) {
    constexpr std::size_t pieceBytes = 32 * 1024;
    const std::size_t unsettled = from - std::min(from, settledBytes);
    const std::size_t want = std::max(from + pieceBytes, from + unsettled);
    if (want >= text.size()) return std::nullopt;
    const auto lineFeed = text.find('\n', want);
    if (lineFeed == std::string_view::npos || lineFeed + 1 >= text.size()) return std::nullopt;
    return lineFeed + 1;
}

void IncrementalDocumentParser::reset() {
    // Documents made so far keep the old arrays.
    settled_ = std::make_shared<std::vector<RawMarkupPtr>>();
    settledSubtrees_ = 0;
    openList_.reset();
    openTable_.reset();
    settledBytes_ = 0;
    settledLines_ = 0;
    settledMermaids_ = 0;
}
