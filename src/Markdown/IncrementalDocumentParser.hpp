#pragma once

#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Markdown/RawMarkup.hpp"
#include "src/Markdown/SourceLocation.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Parses a text again and again as it grows, giving each time the document that parsing the whole text
// gives. Under options that settle blocks (`CommonMarkConverter::settlesBlocks`, the chat options) the
// top-level blocks that complete lines have closed are kept, and so are the finished items of an open
// top-level list and the finished rows of an open top-level table; only the text after them is read again: a
// parse costs what the unfinished end of the text costs, however long the text before it is. Kept blocks are
// the same raw nodes in every later document, so that their readers can tell them unchanged. Under other
// options the whole text is parsed each time. Not for concurrent use; its documents are like any.
class IncrementalDocumentParser {
  public:
    explicit IncrementalDocumentParser(ParseOptions options) : options_(options) {}

    // Parses `text`. The caller promises that every later text begins with its first `stableBytes` bytes,
    // as this text begins with those of the previous call; the bytes after them may change. A text shorter
    // than the settled part starts the parser over.
    Document parse(std::string_view text, std::size_t stableBytes);
    // Forgets the settled blocks: the next text may be any.
    void reset();

    // How many leading top-level blocks of the last document no later text changes: every later document
    // begins with these very raw nodes.
    int64_t settledBlockCount() const { return static_cast<int64_t>(settled_->size()); }
    // Where the text that is read again starts: the bytes before it belong to settled blocks, items and
    // rows.
    std::size_t settledBytes() const { return settledBytes_; }

    ParseOptions options() const { return options_; }

    // The document of the whole of `text`, as `Document::parsing` gives it without a source, read in pieces
    // that end at line feeds: under options that settle blocks the parser's own tree then holds one piece
    // and what is unsettled before it, never a long text's whole.
    static Document parseInPieces(std::string_view text, ParseOptions options);
    // Where the next piece of `text` ends when the text read so far ends at `from`, the bytes before
    // `settledBytes` settled: a line end some way on, further while much is unsettled, so that reading
    // the pieces costs a few times reading the text at most. Nothing when the rest is the last piece.
    static std::optional<std::size_t> pieceEnd(std::string_view text, std::size_t from,
                                               std::size_t settledBytes);

  private:
    using Keeper = std::shared_ptr<std::vector<RawMarkupPtr>>;

    // The settled items of the open top-level list the text that is read again starts in.
    struct OpenList {
        RawMarkupData data;
        std::optional<SourceLocation> start;
        Keeper items = std::make_shared<std::vector<RawMarkupPtr>>();
        int64_t itemSubtrees = 0;
        int64_t itemMermaids = 0;
    };

    // The settled body rows of the open top-level table the text that is read again starts in.
    struct OpenTable {
        RawMarkupPtr head;
        std::optional<SourceLocation> start;
        Keeper rows = std::make_shared<std::vector<RawMarkupPtr>>();
        int64_t rowSubtrees = 0;
        // Its head and delimiter lines, read again before that text, and the cells its settled rows were
        // filled up with.
        std::string headLines;
        int64_t autocompletedCells = 0;
    };

    // The table parsed on from the settled rows, `continued` (its head read again), as the whole table:
    // null when it is no such table.
    RawMarkupPtr continuedTable(const RawMarkup& continued) const;
    // Nothing when the text after settled items or rows does not continue their list or table.
    std::optional<Document> parseSettled(std::string_view text, std::size_t stableBytes);

    ParseOptions options_;
    // The settled blocks, which every document lists first. The documents hold this array rather than
    // references to each block (`RawMarkup::makeLending`); it only grows, and a reset starts another.
    Keeper settled_ = std::make_shared<std::vector<RawMarkupPtr>>();
    int64_t settledSubtrees_ = 0;
    std::optional<OpenList> openList_;
    std::optional<OpenTable> openTable_;
    std::size_t settledBytes_ = 0;
    int64_t settledLines_ = 0;
    // Mermaid blocks in the settled blocks and items.
    int64_t settledMermaids_ = 0;
};
