/*
 * Steps a shared cmark iterator and carries the conversion's running values from one state to the
 * next. `advance` copies the state, moves the iterator, checks that the new node's type is known
 * and then updates the table bookkeeping, which pieces the body's range together from the rows. A
 * state that has been advanced is stale, since the iterator has moved on for its copies too.
 */
#include "src/Markdown/MarkupConverterState.hpp"

#include "src/Markdown/MarkupStop.hpp"
#include "src/cmark/cmark.h"

#include <string>

MarkupConverterState MarkupConverterState::advance(bool resetTable, bool countMermaid) const {
    MarkupConverterState next = *this;
    next.event = static_cast<Event>(cmark_iter_next(iterator));
    next.node = cmark_iter_current(iterator);
    if (next.event == Event::done) next.node = nullptr;
    // Cleared before keepTableBooks runs, so that what the new event records is not wiped.
    if (resetTable) {
        next.headerSeen = false;
        next.pendingTableBody.reset();
    }
    if (countMermaid) next.mermaidId += 1;
    // The result is dropped; the call is there to stop on an unknown node name.
    next.nodeType();
    next.keepTableBooks();
    return next;
}

ParserNodeType MarkupConverterState::nodeType() const {
    std::string_view name = cmark_node_kind_name(node);
    auto type = parserNodeTypeFromName(name);
    if (!type)
        markupStop("Markdown/CommonMarkConverter",
                   "Unknown cmark node type '" + std::string(name) + "' encountered during conversion");
    return *type;
}

std::optional<SourceRange> MarkupConverterState::range(cmark_node* parserNode) const {
    int64_t startLine = cmark_node_first_line(parserNode);
    int64_t startColumn = cmark_node_first_column(parserNode);
    int64_t endLine = cmark_node_last_line(parserNode);
    int64_t endColumn = cmark_node_last_column(parserNode);
    // Code spans are positioned on their content; the backticks widen the range to the whole span.
    int64_t backticks = cmark_node_backticks(parserNode);
    if (startLine < 1 || startColumn < 1 || endLine < 1 || endColumn < 0) return std::nullopt;
    SourceLocation lower(startLine + lineOffset, startColumn - backticks, source);
    // The parser's end column is inclusive, so 1 more makes it half-open: a one-backtick span with
    // content in columns 2 to 3 runs from column 1 up to 5.
    SourceLocation upper(endLine + lineOffset, endColumn + backticks + 1, source);
    if (upper < lower) return std::nullopt;
    return SourceRange(std::move(lower), std::move(upper));
}

void MarkupConverterState::keepTableBooks() {
    if (!node) return;
    switch (nodeType()) {
        case ParserNodeType::table_header:
            if (event == Event::exit) headerSeen = true;
            break;
        case ParserNodeType::table_row:
            if (event == Event::enter && headerSeen && !pendingTableBody)
                pendingTableBody = PendingTableBody{range(node)};
            break;
        case ParserNodeType::table:
            // The body ends where the table ends. If the first row had no range, the body keeps
            // none.
            if (event == Event::exit && pendingTableBody && pendingTableBody->range) {
                if (auto tableRange = range(node))
                    pendingTableBody->range =
                        SourceRange(pendingTableBody->range->start(), tableRange->end());
            }
            break;
        default:
            break;
    }
}
