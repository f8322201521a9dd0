#pragma once

#include "src/Markdown/IncrementalDocumentParser.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/VTMarkdownUtils/EndPositionMap.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdownUpdate.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace VTMarkdownUtils {

// The text of an answer that is still being written, preprocessed and parsed on every update with the same
// result as `preprocessMarkdownText` followed by `Document::parsing` of its output (with no source), but
// reading only the text's unsettled end: what was added, the top-level block (or list item, or table row) it
// belongs to, and the last line. The text is kept here, so an update knows exactly what changed. Under
// options that allow reference definitions (not the chat's) the whole text is parsed each time. Main actor
// only.
class StreamedMarkdown {
  public:
    explicit StreamedMarkdown(ParseOptions options) : parser_(options) {}

    // The text as it is now. When it begins with the text of the last update only the added bytes are new
    // (finding that out compares the old text once); otherwise everything starts over.
    StreamedMarkdownUpdate update(std::string_view text);
    // The text grew by `more` at its end.
    StreamedMarkdownUpdate append(std::string_view more);
    // Back to the empty text.
    void reset();
    // The document of the whole of `text`, as `Document::parsing` gives it under the stream's options: the
    // last update's when that read all of this very text, otherwise an update's (reading only the unsettled
    // end when `text` continues the stream's, what is new in pieces). Nothing when the preprocessing would
    // cut `text`.
    std::optional<Document> wholeDocument(std::string_view text);

    const std::string& text() const { return text_; }
    // The bytes at the start of the text that belong to settled blocks: the next update reads only the text
    // after them.
    std::size_t settledBytes() const { return parser_.settledBytes(); }
    ParseOptions options() const { return parser_.options(); }

  private:
    StreamedMarkdownUpdate parseText();

    std::string text_;
    // Where the text's last line starts (just after its last line feed).
    std::size_t lastLineStart_ = 0;
    IncrementalDocumentParser parser_;
    EndPositionMap::Builder lines_;
    // The last update's document when its output was the whole text.
    std::optional<Document> wholeDocument_;
};

}  // namespace VTMarkdownUtils
