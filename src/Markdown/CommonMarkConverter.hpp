#pragma once

#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Markdown/RawMarkup.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one place where Markdown text becomes a syntax tree: the text is parsed with the options' parser
// option word and extensions, and the parser's node tree is converted into raw nodes in one pass.
// Every text gives a document; any thread may parse, and parses may run at once.
class CommonMarkConverter {
  public:
    // `source` (a URL) is copied into every location of the tree.
    static Document parse(std::string_view text, const std::optional<std::string>& source = std::nullopt,
                          ParseOptions options = {});

    // The 32-bit option word the parser is created with.
    static uint32_t parserOptionWord(ParseOptions options);

    // Whether the options keep a finished top-level block as it is whatever text follows: no reference
    // definitions, no footnotes, no block directives (the chat options).
    static bool settlesBlocks(ParseOptions options);

    // Where a text that continues a longer one starts: after `linesBefore` lines and `mermaidsBefore`
    // Mermaid blocks of the whole text, at a line where the whole text has no block open, or, with
    // `tableHead`, at a row of an open top-level table: its head and delimiter lines, read first, with
    // the cells its rows before were filled up with.
    struct Continuation {
        int64_t linesBefore = 0;
        int64_t mermaidsBefore = 0;
        std::string_view tableHead;
        int64_t tableAutocompletedCells = 0;
    };
    // The parse of such a text: its document, located on the lines of the whole text (the document itself
    // from the whole text's start) with Mermaid ids counted on, and how much of it is settled.
    struct ContinuationParse {
        RawMarkupPtr document;
        // The leading top-level blocks that no text added after this one can change (none unless
        // `settlesBlocks`).
        int64_t settledBlocks = 0;
        // When not 0, the block after the settled ones is a list, and its first `settledItems` items are
        // settled too: the text is parsed on from the line of the next item, which gives a list that
        // continues this one.
        int64_t settledItems = 0;
        // When not 0, the block after the settled ones is a table, and its first `settledRows` body rows are
        // settled too: the text is parsed on from the line of the next row after the table's head and
        // delimiter lines (`tableHead`), its rows before having filled up `tableAutocompletedCells` cells.
        int64_t settledRows = 0;
        std::string tableHead;
        int64_t tableAutocompletedCells = 0;
        // Where the text after what is settled starts (a line start within the stable bytes; 0 when
        // nothing is settled), and how many lines come before it.
        std::size_t settledBytes = 0;
        int64_t settledLines = 0;
    };
    // Parses `text` as the rest of a longer text from `from`: the result's blocks are those that parsing the
    // whole text gives from that line on. Its first `stableBytes` bytes begin every text that may later take
    // its place; blocks are settled only within them.
    static ContinuationParse parseContinuation(std::string_view text, std::size_t stableBytes,
                                               Continuation from, ParseOptions options);
};
