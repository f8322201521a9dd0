/*
 * Walks a parsed tree, shifts each visited node's range by the run's start line and the
 * indentation cut from its lines, and gathers the shifted ranges into one total.
 */
#include "src/Markdown/RangeAdjuster.hpp"

// A node without a range adds nothing to the total and stays without one.
void RangeAdjuster::defaultVisit(const Markup& markup) {
    auto adjusted = adjustedRange(markup.range());
    if (adjusted) ranges.add(*adjusted);
    markup.raw().markup->overwriteParsedRangeOfUnsharedNode(adjusted);
    descendInto(markup);
}

SourceLocation RangeAdjuster::adjust(const SourceLocation& location) const {
    // A bound off the run's lines keeps its column: the parse of a run reports none.
    int64_t trimmed = 0;
    if (location.line >= 1 && location.line <= static_cast<int64_t>(trimmedIndentationPerLine.size()))
        trimmed = trimmedIndentationPerLine[static_cast<std::size_t>(location.line - 1)];
    return SourceLocation(startLine + location.line - 1, location.column + trimmed, location.source);
}

SourceRange RangeAdjuster::adjust(const SourceRange& range) const {
    auto lower = adjust(range.start());
    auto upper = adjust(range.end());
    // Bounds in reverse order collapse to an empty range at the lower one.
    if (upper < lower) upper = lower;
    return SourceRange(std::move(lower), std::move(upper));
}

std::optional<SourceRange> RangeAdjuster::adjustedRange(const std::optional<SourceRange>& range) const {
    if (!range) return std::nullopt;
    return adjust(*range);
}
