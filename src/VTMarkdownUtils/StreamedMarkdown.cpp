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
}

StreamedMarkdownUpdate StreamedMarkdown::parseText() {
    // The preprocessing looks at the last line only. A cut falls right after a line feed, which is always a
    // character boundary.
    const auto lastLine = static_cast<int64_t>(text_.size() - lastLineStart_);
    const auto keep = lastLineStart_ +
                      static_cast<std::size_t>(preprocessKeepLength(text_.data() + lastLineStart_, lastLine));
    // Every later output begins with the text before the last line.
    auto document = parser_.parse(std::string_view(text_).substr(0, keep), lastLineStart_);
    return {std::move(document), lines_.map(static_cast<int64_t>(keep)), keep, parser_.settledBlockCount()};
}

}  // namespace VTMarkdownUtils
