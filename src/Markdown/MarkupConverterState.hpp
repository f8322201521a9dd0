#pragma once

#include "src/Markdown/ParseOptions.hpp"
#include "src/Markdown/ParserNodeType.hpp"
#include "src/Markdown/SourceRange.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct cmark_iter;
struct cmark_node;

// Where the conversion of one parse stands: the iterator's event and node, the running Mermaid number and
// the bookkeeping of the table being converted. A value; all states of one parse share the one iterator,
// so only the newest state is ever advanced.
struct MarkupConverterState {
    enum class Event { none = 0, done = 1, enter = 2, exit = 3 };

    // The body's range while a table's rows stream past.
    struct PendingTableBody {
        std::optional<SourceRange> range;
    };

    SourceName source;
    cmark_iter* iterator = nullptr;
    Event event = Event::none;
    cmark_node* node = nullptr;
    ParseOptions options;
    int64_t mermaidId = 0;
    bool headerSeen = false;
    std::optional<PendingTableBody> pendingTableBody;
    // Lines before the parsed text, for a text that continues another: added to every line number.
    int64_t lineOffset = 0;

    // The state on the iterator's next event.
    MarkupConverterState advance(bool resetTable = false, bool countMermaid = false) const;

    // The type of `node`; a name the converter does not know stops the program.
    ParserNodeType nodeType() const;

    // The half-open source range of a parser node, or none when its positions are missing or reversed.
    std::optional<SourceRange> range(cmark_node* parserNode) const;

  private:
    void keepTableBooks();
};
