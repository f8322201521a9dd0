#include "src/Markdown/CommonMarkConverter.hpp"

#include "src/Markdown/MarkupConverterState.hpp"
#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/RawMarkup.hpp"
#include "src/Markdown/UnicodeText.hpp"
#include "src/cmark/cmark.h"
#include "src/cmark/extensions/core_extensions.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::string_view commonMarkConverterSource = "Markdown/CommonMarkConverter";
using Event = MarkupConverterState::Event;

struct ParserDestroyer {
    void operator()(cmark_parser* parser) const { cmark_parser_destroy(parser); }
};
struct TreeDestroyer {
    void operator()(cmark_node* node) const { cmark_node_destroy(node); }
};
struct IteratorFinisher {
    void operator()(cmark_iter* iterator) const { cmark_iter_finish(iterator); }
};

bool isVantorel(ParseOptions options) {
    return options.contains(ParseOptions::vantorel);
}

// Texts leave the parser as copies, decoded as UTF-8.
std::string copied(const char* text) {
    if (!text) markupStop(commonMarkConverterSource, "Expected literal content for cmark node but got null pointer");
    return UnicodeText::repairedUTF8(text);
}

std::optional<std::string> copiedUnlessEmpty(const char* text) {
    auto value = copied(text);
    if (value.empty()) return std::nullopt;
    return value;
}

// One parser container whose children are being converted. The conversion keeps its own stack of these,
// so deep input costs heap, not call depth.
struct OpenNode {
    cmark_node* node;
    ParserNodeType type;
    std::optional<SourceRange> range;
    std::vector<RawMarkupPtr> children;
    bool unplaced = false;  // made by an extension without a position (see Conversion::run)
};

bool isLeaf(ParserNodeType type) {
    switch (type) {
        case ParserNodeType::text:
        case ParserNodeType::softbreak:
        case ParserNodeType::linebreak:
        case ParserNodeType::code:
        case ParserNodeType::html_inline:
        case ParserNodeType::code_block:
        case ParserNodeType::html_block:
        case ParserNodeType::thematic_break:
            return true;
        default:
            return false;
    }
}

void requireKind(const std::vector<RawMarkupPtr>& children, RawMarkupKind kind, std::string_view message) {
    for (const auto& child : children)
        if (child->data().kind() != kind) markupStop(commonMarkConverterSource, message);
}

std::optional<TableColumnAlignment> tableColumnAlignment(uint8_t byte) {
    switch (byte) {
        case 'l':
            return TableColumnAlignment::left;
        case 'c':
            return TableColumnAlignment::center;
        case 'r':
            return TableColumnAlignment::right;
        case 0:
            return std::nullopt;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(byte));
            markupStop(commonMarkConverterSource, "Unexpected table column character for cmark table: " +
                                 std::string(1, static_cast<char>(byte)) + " (0x" + hex + ")");
        }
    }
}

class Conversion {
  public:
    explicit Conversion(MarkupConverterState state)
        : state_(std::move(state)), lineOffset_(state_.lineOffset) {}

    // Converts the node the state stands on (the enter event of the document) and everything below it;
    // afterwards the state stands on the document's exit event.
    RawMarkupPtr run() {
        std::vector<OpenNode> open;
        for (;;) {
            if (state_.event == Event::enter) {
                auto type = state_.nodeType();
                if (type == ParserNodeType::NONE || type == ParserNodeType::unknown)
                    markupStop(commonMarkConverterSource, "Unknown cmark node type '" + std::string(parserNodeTypeName(type)) +
                                         "' encountered during conversion");
                if (isLeaf(type)) {
                    auto leaf = convertLeaf(type);
                    if (open.empty()) return leaf;
                    open.back().children.push_back(std::move(leaf));
                    continue;
                }
                // A block an extension made without a position (the paragraph a table header splits off)
                // gives its inline content lines counted from 0, not lines of the text: in a text that
                // continues another they are not moved.
                bool unplaced = type != ParserNodeType::document && cmark_node_first_line(state_.node) < 1;
                if (unplaced && unplacedDepth_++ == 0) state_.lineOffset = 0;
                open.push_back(OpenNode{state_.node, type, state_.range(state_.node), {}, unplaced});
                state_ = state_.advance();
                continue;
            }
            if (state_.event != Event::exit || open.empty() || state_.node != open.back().node)
                markupStop(commonMarkConverterSource, "Conversion met an event out of the parser's order");
            auto finished = std::move(open.back());
            open.pop_back();
            if (finished.unplaced && --unplacedDepth_ == 0) state_.lineOffset = lineOffset_;
            auto built = convertContainer(finished);
            if (open.empty()) return built;
            open.back().children.push_back(std::move(built));
        }
    }

    const MarkupConverterState& state() const { return state_; }

  private:
    // A leaf stands on its enter event; the state moves past it.
    RawMarkupPtr convertLeaf(ParserNodeType type) {
        cmark_node* node = state_.node;
        auto range = state_.range(node);
        switch (type) {
            case ParserNodeType::text:
                return leaf(RawMarkupData::text{copied(cmark_node_literal_text(node))}, range);
            case ParserNodeType::softbreak:
                return leaf(RawMarkupData::softBreak{}, range);
            case ParserNodeType::linebreak:
                return leaf(RawMarkupData::lineBreak{}, range);
            case ParserNodeType::code: {
                auto code = copied(cmark_node_literal_text(node));
                if (state_.options.contains(ParseOptions::parseSymbolLinks) &&
                    cmark_node_backticks(node) >= 2)
                    return leaf(RawMarkupData::symbolLink{std::move(code)}, range);
                return leaf(RawMarkupData::inlineCode{std::move(code)}, range);
            }
            case ParserNodeType::html_inline:
                return leaf(RawMarkupData::inlineHTML{copied(cmark_node_literal_text(node))}, range);
            case ParserNodeType::html_block:
                return leaf(RawMarkupData::htmlBlock{copied(cmark_node_literal_text(node))}, range);
            case ParserNodeType::thematic_break:
                return leaf(RawMarkupData::thematicBreak{}, range);
            case ParserNodeType::code_block:
                return convertCodeBlock(node, range);
            default:
                markupStop(commonMarkConverterSource, "Not a leaf of the parser's tree");
        }
    }

    RawMarkupPtr convertCodeBlock(cmark_node* node, const std::optional<SourceRange>& range) {
        auto info = copied(cmark_node_fence_info_text(node));
        auto code = copied(cmark_node_literal_text(node));
        bool closed = cmark_node_fence_closed(node) == 1;
        if (info == "mermaid" && !state_.options.contains(ParseOptions::convertMermaidToCodeBlock)) {
            auto id = state_.mermaidId;
            state_ = state_.advance(false, true);
            return RawMarkup::make(RawMarkupData::vantorelMermaid{std::move(code), id, closed}, range, {});
        }
        std::optional<std::string> language;
        if (!info.empty()) language = std::move(info);
        return leaf(RawMarkupData::codeBlock{std::move(code), std::move(language), closed}, range);
    }

    RawMarkupPtr leaf(RawMarkupData data, const std::optional<SourceRange>& range) {
        state_ = state_.advance();
        return RawMarkup::make(std::move(data), range, {});
    }

    // The state stands on the container's exit event; the state moves past it.
    RawMarkupPtr convertContainer(OpenNode& open) {
        cmark_node* node = open.node;
        auto& children = open.children;
        auto make = [&](RawMarkupData data) {
            state_ = state_.advance();
            return RawMarkup::make(std::move(data), open.range, children);
        };
        auto makeWithoutChildren = [&](RawMarkupData data) {
            state_ = state_.advance();
            return RawMarkup::make(std::move(data), open.range, {});
        };
        switch (open.type) {
            case ParserNodeType::document:
                return make(RawMarkupData::document{});
            case ParserNodeType::block_quote:
                return make(RawMarkupData::blockQuote{});
            case ParserNodeType::list:
                return make(listData(node, children));
            case ParserNodeType::item:
                return make(RawMarkupData::listItem{std::nullopt});
            case ParserNodeType::tasklist:
                return make(RawMarkupData::listItem{
                    cmark_tasklist_item_is_checked(node) ? Checkbox::checked : Checkbox::unchecked});
            case ParserNodeType::custom_block:
                return make(RawMarkupData::customBlock{});
            case ParserNodeType::paragraph:
                return make(RawMarkupData::paragraph{});
            case ParserNodeType::heading:
                return make(RawMarkupData::heading{cmark_node_heading_level(node)});
            case ParserNodeType::emph:
                return make(RawMarkupData::emphasis{static_cast<char>(cmark_node_emphasis_char(node))});
            case ParserNodeType::strong:
                return make(RawMarkupData::strong{});
            case ParserNodeType::link:
                return make(RawMarkupData::link{copiedUnlessEmpty(cmark_node_link_destination(node)),
                                                copiedUnlessEmpty(cmark_node_link_title(node))});
            case ParserNodeType::image:
                return make(RawMarkupData::image{copiedUnlessEmpty(cmark_node_link_destination(node)),
                                                 copiedUnlessEmpty(cmark_node_link_title(node))});
            case ParserNodeType::strikethrough:
                return make(RawMarkupData::strikethrough{});
            case ParserNodeType::attribute:
                return make(RawMarkupData::inlineAttributes{copied(cmark_node_attribute_text(node))});
            case ParserNodeType::vantorel_citation:
                return makeWithoutChildren(RawMarkupData::vantorelCitation{
                    cmark_node_citation_index(node), cmark_node_citation_is_reference(node) == 1});
            case ParserNodeType::vantorel_latex:
                return makeWithoutChildren(RawMarkupData::vantorelLatex{
                    copied(cmark_node_literal_text(node)), cmark_node_latex_is_block(node) == 1});
            case ParserNodeType::custom_inline: {
                // Only made through the parser's editing interface, which gives it no literal of its own.
                const char* literal = cmark_node_literal_text(node);
                return makeWithoutChildren(
                    RawMarkupData::customInline{literal ? copied(literal) : std::string()});
            }
            case ParserNodeType::table:
                return convertTable(open);
            case ParserNodeType::table_header:
                requireKind(children, RawMarkupKind::tableCell,
                            "Converted cmark table header had a non-cell child");
                return make(RawMarkupData::tableHead{});
            case ParserNodeType::table_row:
                requireKind(children, RawMarkupKind::tableCell,
                            "Converted cmark table row had a non-cell child");
                return make(RawMarkupData::tableRow{});
            case ParserNodeType::table_cell: {
                auto span = [](int32_t value) { return static_cast<uint64_t>(std::max<int32_t>(value, 0)); };
                return make(RawMarkupData::tableCell{span(cmark_table_cell_get_colspan(node)),
                                                     span(cmark_table_cell_get_rowspan(node))});
            }
            default:
                markupStop(commonMarkConverterSource, "Not a container of the parser's tree");
        }
    }

    static RawMarkupData listData(cmark_node* node, const std::vector<RawMarkupPtr>& children) {
        requireKind(children, RawMarkupKind::listItem,
                    "Converted cmark list had a node other than RawMarkup.listItem");
        switch (cmark_node_list_kind(node)) {
            case CMARK_ORDERED_LIST:
                return RawMarkupData::orderedList{
                    static_cast<uint64_t>(std::max(cmark_node_list_first_number(node), 0))};
            case CMARK_BULLET_LIST:
                return RawMarkupData::unorderedList{};
            default:
                markupStop(commonMarkConverterSource, "cmark reported a list node but said its list type is CMARK_NO_LIST?");
        }
    }

    RawMarkupPtr convertTable(OpenNode& open) {
        cmark_node* node = open.node;
        std::vector<std::optional<TableColumnAlignment>> alignments;
        const uint16_t columns = cmark_table_get_columns(node);
        const uint8_t* bytes = cmark_table_get_alignments(node);
        for (uint16_t column = 0; column < columns; ++column)
            alignments.push_back(tableColumnAlignment(bytes ? bytes[column] : 0));

        auto& children = open.children;
        std::size_t first = 0;
        RawMarkupPtr head;
        if (!children.empty() && children.front()->data().kind() == RawMarkupKind::tableHead) {
            head = children.front();
            first = 1;
        } else {
            head = RawMarkup::make(RawMarkupData::tableHead{}, std::nullopt, {});
        }
        std::vector<RawMarkupPtr> rows(children.begin() + static_cast<std::ptrdiff_t>(first), children.end());
        RawMarkupPtr body;
        if (!rows.empty()) {
            if (!state_.pendingTableBody)
                markupStop(commonMarkConverterSource, "Table body rows were seen without a pending body");
            requireKind(rows, RawMarkupKind::tableRow,
                        "Converted cmark table had a body child that is no row");
            body = RawMarkup::make(RawMarkupData::tableBody{}, state_.pendingTableBody->range, rows);
        } else {
            if (state_.pendingTableBody) markupStop(commonMarkConverterSource, "A table without body rows had a pending body");
            body = RawMarkup::make(RawMarkupData::tableBody{}, std::nullopt, {});
        }
        state_ = state_.advance(true);

        int64_t widest = head->childCount();
        for (const auto& row : rows) widest = std::max(widest, row->childCount());
        if (widest > static_cast<int64_t>(alignments.size()))
            alignments.resize(static_cast<std::size_t>(widest), std::nullopt);

        const RawMarkupPtr parts[] = {head, body};
        return RawMarkup::make(RawMarkupData::table{std::move(alignments)}, open.range, parts);
    }

    MarkupConverterState state_;
    const int64_t lineOffset_;
    int unplacedDepth_ = 0;
};

}  // namespace

uint32_t CommonMarkConverter::parserOptionWord(ParseOptions options) {
    uint32_t word = 0x100002;
    if (options.contains(ParseOptions::disableSourcePosOpts)) word &= ~uint32_t{0x2};
    if (!options.contains(ParseOptions::disableSmartOpts)) word |= 0x400;
    if (isVantorel(options)) {
        word |= 0xB3C00000;
        if (options.contains(ParseOptions::vantorelDoubleDollarLatex)) word |= 0x4000000;
        if (options.contains(ParseOptions::vantorelSingleDollarLatex)) word |= 0x8000000;
        if (options.contains(ParseOptions::vantorelInlineBoxFence)) word |= 0x40000000;
    }
    return word;
}

namespace {

std::unique_ptr<cmark_parser, ParserDestroyer> makeParser(ParseOptions options) {
    cmark_register_core_extensions();
    std::unique_ptr<cmark_parser, ParserDestroyer> parser(
        cmark_parser_create(static_cast<int>(CommonMarkConverter::parserOptionWord(options))));
    for (const char* name : {"table", "strikethrough", "tasklist", "autolink"}) {
        if (std::string_view(name) == "strikethrough" && isVantorel(options)) continue;
        cmark_parser_add_extension(parser.get(), cmark_find_extension(name));
    }
    return parser;
}

// Converts the parser's finished tree. Lines are counted on from `lineOffset` and Mermaid blocks from
// `firstMermaidId`, for a text that continues another.
RawMarkupPtr convertTree(cmark_node* tree, const std::optional<std::string>& source, ParseOptions options,
                         int64_t lineOffset, int64_t firstMermaidId) {
    std::unique_ptr<cmark_iter, IteratorFinisher> iterator(cmark_iter_start(tree));
    MarkupConverterState initial{source,         iterator.get(), Event::none,  nullptr,   options,
                                 firstMermaidId, false,          std::nullopt, lineOffset};
    auto start = initial.advance();
    if (start.event != Event::enter || start.nodeType() != ParserNodeType::document)
        markupStop(commonMarkConverterSource, "cmark conversion did not start on the document");
    Conversion conversion(start);
    auto root = conversion.run();
    if (root->data().kind() != RawMarkupKind::document)
        markupStop(commonMarkConverterSource, "cmark top-level conversion didn't produce a RawMarkup.document");
    auto end = conversion.state();
    if (end.event != Event::done || end.node != nullptr || end.iterator != start.iterator)
        markupStop(commonMarkConverterSource, "cmark conversion did not end with the iterator");
    return root;
}

// Where the lines from `at` that cannot close the open top-level block `open` end, for a fenced code
// block: up to the first later line that starts with its fence character, or the last line feed. For other
// blocks, or when the first line may close it, the end of the first line.
std::size_t openBlockLinesEnd(std::string_view text, std::size_t at, const cmark_node& open) {
    const std::size_t firstEnd = text.find('\n', at) + 1;
    if (open.type != CMARK_NODE_CODE_BLOCK || !open.as.code.is_fenced) return firstEnd;
    const char fence = static_cast<char>(open.as.code.fence_char);
    std::size_t end = at;
    for (;;) {
        std::size_t first = text.find_first_not_of(" \t", end);
        if (first == std::string_view::npos || text[first] == fence) break;
        std::size_t lineFeed = text.find('\n', first);
        if (lineFeed == std::string_view::npos) break;
        end = lineFeed + 1;
    }
    return std::max(end, firstEnd);
}

// Whether a cell of the table row is a ditto mark, which joins the cell above it.
bool joinsACellAbove(cmark_node* row) {
    for (cmark_node* cell = row->first_child; cell; cell = cell->next)
        if (cmark_table_cell_get_rowspan(cell) == 0) return true;
    return false;
}

}  // namespace

Document CommonMarkConverter::parse(std::string_view text, const std::optional<std::string>& source,
                                    ParseOptions options) {
    auto parser = makeParser(options);
    cmark_parser_push_text(parser.get(), text.data(), text.size());
    std::unique_ptr<cmark_node, TreeDestroyer> tree(cmark_parser_complete(parser.get()));
    auto root = convertTree(tree.get(), source, options, 0, 0);

    // The parser's tree goes first, then the parser: nothing of them is kept.
    tree.reset();
    parser.reset();
    return Document(MarkupData::newRoot(std::move(root)));
}

bool CommonMarkConverter::settlesBlocks(ParseOptions options) {
    // The chat options turn reference definitions off; nothing turns footnotes on.
    return isVantorel(options) && !options.contains(ParseOptions::parseBlockDirectives);
}

CommonMarkConverter::ContinuationParse CommonMarkConverter::parseContinuation(std::string_view text,
                                                                              std::size_t stableBytes,
                                                                              Continuation from,
                                                                              ParseOptions options) {
    auto parser = makeParser(options);
    // A text that goes on in an open table is read after that table's head and delimiter lines.
    std::string withHead;
    std::string_view input = text;
    if (!from.tableHead.empty()) {
        withHead.reserve(from.tableHead.size() + text.size());
        withHead.append(from.tableHead).append(text);
        input = withHead;
        stableBytes += from.tableHead.size();
    }
    const std::size_t headBytes = from.tableHead.size();
    int64_t headLines = 0;
    // The last point where the text may be parsed on: after `lastBlock` (top-level blocks), or, with
    // `list`, at the start of a line that began a new item of that open top-level list, just after the
    // block `lastBlock`: the list's items up to `lastItem` are then settled. With `table`, likewise at a
    // line that began a new row of that open top-level table, its rows up to `lastRow` settled, having
    // filled up `autocompletedCells` cells.
    struct Settled {
        std::size_t bytes = 0;
        int64_t lines = 0;
        cmark_node* lastBlock = nullptr;
        cmark_node* list = nullptr;
        cmark_node* lastItem = nullptr;
        cmark_node* table = nullptr;
        cmark_node* lastRow = nullptr;
        int64_t autocompletedCells = 0;
        std::size_t headBegin = 0, headEnd = 0;
    } settled;
    // The open top-level table and, when it may be read on from a row, where its head and delimiter
    // lines lie in the input.
    struct TableHead {
        cmark_node* table = nullptr;
        std::size_t begin = std::string_view::npos, end = 0;
    } head;
    if (settlesBlocks(options)) {
        cmark_node* document = cmark_parser_document(parser.get());
        std::size_t at = 0;
        // The last line pushed alone: where it starts and its number (-1 when the push took more lines).
        std::size_t previousLineStart = 0;
        int previousLine = -1;
        // Line by line, to see after which lines no top-level block is open. Such a point is taken only
        // after a line feed, within the stable bytes and before a byte that cannot start a byte order mark
        // (which a parser skips at its start only): every later text then has a line there, with no block
        // open before it and the same blocks closed.
        for (std::size_t lineFeed; (lineFeed = input.find('\n', at)) != std::string_view::npos;) {
            cmark_node* last = document->last_child;
            const bool open = last && (last->flags & CMARK_NODE__OPEN);
            const std::size_t end = open ? openBlockLinesEnd(input, at, *last) : lineFeed + 1;
            const int64_t autocompletedBefore =
                open && last->type == CMARK_NODE_TABLE ? cmark_table_autocompleted_cells(last) : 0;
            const int linesBefore = cmark_parser_line_number(parser.get());
            cmark_parser_push_text(parser.get(), input.data() + at, end - at);
            const std::size_t lineStart = at;
            at = end;
            last = document->last_child;
            const int lines = cmark_parser_line_number(parser.get());
            const bool oneLine = lines == linesBefore + 1;
            if (headBytes > 0 && at == headBytes) {
                // The head read again: the table goes on with the cells its rows before filled up.
                headLines = lines;
                if (last && last->type == CMARK_NODE_TABLE)
                    cmark_table_add_autocompleted_cells(last, from.tableAutocompletedCells);
            }
            const std::size_t pushedLineStart = previousLineStart;
            const int pushedLine = previousLine;
            previousLineStart = lineStart;
            previousLine = oneLine ? lines : -1;
            if (last && (last->flags & CMARK_NODE__OPEN)) {
                if (last->type == CMARK_NODE_TABLE && head.table != last) {
                    // The table opened on this line. It may be read on from a later row when it follows the
                    // settled blocks and its paragraph was the line before alone, which did not begin with
                    // a byte order mark's first byte.
                    head = {last};
                    if (oneLine && pushedLine == linesBefore && last->start_line == pushedLine &&
                        last->prev == settled.lastBlock &&
                        static_cast<unsigned char>(input[pushedLineStart]) != 0xEF)
                        head = {last, pushedLineStart, at};
                }
                // A line that ends the last item of an open top-level list by starting the next one: a
                // parse from that line gives the same items as the list, so its items before are settled
                // (the list must follow settled blocks directly).
                cmark_node* item = last->type == CMARK_NODE_LIST ? last->last_child : nullptr;
                if (item && item->prev && (item->flags & CMARK_NODE__OPEN) && oneLine &&
                    item->start_line == lines && last->prev == settled.lastBlock)
                    settled = {lineStart, linesBefore, settled.lastBlock, last, item->prev};
                // Likewise a line that is a new row of an open top-level table, after one body row at
                // least, when none of its cells joins a cell above (a ditto mark): the rows before it
                // then take no part in what follows. The line must be stable.
                cmark_node* row =
                    last == head.table && head.begin != std::string_view::npos ? last->last_child : nullptr;
                if (row && oneLine && row->start_line == lines && row->prev && row->prev->prev &&
                    at <= stableBytes && !joinsACellAbove(row))
                    settled = {lineStart, linesBefore, settled.lastBlock,   nullptr,    nullptr,
                               last,      row->prev,   autocompletedBefore, head.begin, head.end};
                continue;
            }
            if (at >= stableBytes || static_cast<unsigned char>(input[at]) == 0xEF) continue;
            settled = {at, lines, last};
        }
        if (at < input.size()) cmark_parser_push_text(parser.get(), input.data() + at, input.size() - at);
    } else {
        cmark_parser_push_text(parser.get(), input.data(), input.size());
    }
    std::unique_ptr<cmark_node, TreeDestroyer> tree(cmark_parser_complete(parser.get()));

    ContinuationParse result;
    // Settled points lie after the head read again, whose bytes and lines are not the text's.
    if (settled.bytes > 0) {
        result.settledBytes = settled.bytes - headBytes;
        result.settledLines = settled.lines - headLines;
    }
    if (settled.lastBlock) {
        for (cmark_node* block = tree->first_child; block; block = block->next) {
            ++result.settledBlocks;
            if (block == settled.lastBlock) break;
        }
    }
    if (settled.list) {
        for (cmark_node* item = settled.list->first_child; item; item = item->next) {
            ++result.settledItems;
            if (item == settled.lastItem) break;
        }
    }
    if (settled.table) {
        for (cmark_node* row = settled.table->first_child->next; row; row = row->next) {
            ++result.settledRows;
            if (row == settled.lastRow) break;
        }
        result.tableHead = input.substr(settled.headBegin, settled.headEnd - settled.headBegin);
        result.tableAutocompletedCells = settled.autocompletedCells;
    }
    auto root =
        convertTree(tree.get(), std::nullopt, options, from.linesBefore - headLines, from.mermaidsBefore);
    if (from.linesBefore > 0 && root->parsedRange()) {
        // The document itself starts where the whole text does.
        root->overwriteParsedRangeOfUnsharedNode(
            SourceRange(SourceLocation(1, 1), root->parsedRange()->end()));
    }
    result.document = std::move(root);
    tree.reset();
    parser.reset();
    return result;
}
