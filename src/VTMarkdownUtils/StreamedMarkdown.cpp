#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"

#include "src/VTMarkdownUtils/ByteRoutines.hpp"

namespace VTMarkdownUtils {

StreamedMarkdownUpdate StreamedMarkdown::update(std::string_view text) {
    if (text.starts_with(text_)) return append(text.substr(text_.size()));
    reset();
    return append(text);
}

StreamedMarkdownUpdate StreamedMarkdown::append(std::string_view more) {
    const std::size_t before = text_.size();
    text_.append(more);
    lines_.append(more);
    if (auto lineFeed = more.rfind('\n'); lineFeed != std::string_view::npos)
        lastLineStart_ = before + lineFeed + 1;
    return parseText();
}

void StreamedMarkdown::reset() {
    text_.clear();
    lastLineStart_ = 0;
    parser_.reset();
    lines_ = EndPositionMap::Builder();
    wholeDocument_.reset();
}

std::optional<Document> StreamedMarkdown::wholeDocument(std::string_view text) {
    if (wholeDocument_ && text == text_) return wholeDocument_;
    const auto lineFeed = text.rfind('\n');
    const std::size_t lastLine = lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
    const auto keep = preprocessKeepLength(text.data() + lastLine, static_cast<int64_t>(text.size() - lastLine));
    if (lastLine + static_cast<std::size_t>(keep) != text.size()) return std::nullopt;
    if (!text.starts_with(text_)) reset();
    // What came since the last update is read in pieces: the parser's own tree holds one at a time.
    while (const auto end = IncrementalDocumentParser::pieceEnd(text, text_.size(), settledBytes()))
        append(text.substr(text_.size(), *end - text_.size()));
    update(text);
    return wholeDocument_;
}

StreamedMarkdownUpdate StreamedMarkdown::parseText() {
    // The preprocessing looks at the last line only. A cut falls right after a line feed, which is always a
    // character boundary.
    const auto lastLine = static_cast<int64_t>(text_.size() - lastLineStart_);
    const auto keep = lastLineStart_ +
                      static_cast<std::size_t>(preprocessKeepLength(text_.data() + lastLineStart_, lastLine));
    wholeDocument_.reset();
    // Every later output begins with the text before the last line.
    auto document = parser_.parse(std::string_view(text_).substr(0, keep), lastLineStart_);
    if (keep == text_.size()) wholeDocument_ = document;
    return {std::move(document), lines_.map(static_cast<int64_t>(keep)), keep, parser_.settledBlockCount()};
}

}  // namespace VTMarkdownUtils
