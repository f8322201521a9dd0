/*
 * Keeps a range's start from passing its end and prints ranges for diagnostics. The constructor
 * and both setters go through one check, while widening keeps the order by itself.
 */
#include "src/Markdown/SourceRange.hpp"

#include "src/Markdown/MarkupStop.hpp"

namespace {
// Equal bounds pass, giving an empty range. Sources are not compared.
void checkBounds(const SourceLocation& start, const SourceLocation& end) {
    if (end < start) markupStop("Markdown/SourceRange", "Range requires lowerBound <= upperBound");
}

std::string lineAndColumn(const SourceLocation& location) {
    return std::to_string(location.line) + ":" + std::to_string(location.column);
}
}  // namespace

SourceRange::SourceRange(SourceLocation start, SourceLocation end)
    : start_(std::move(start)), end_(std::move(end)) {
    // Checks the members because the parameters have already been moved from.
    checkBounds(start_, end_);
}

// The new start is checked against the current end. To move 3:1-3:5 to 4:1-4:3, call `setEnd`
// first, since 4:1 lies after 3:5.
void SourceRange::setStart(SourceLocation start) {
    checkBounds(start, end_);
    start_ = std::move(start);
}

void SourceRange::setEnd(SourceLocation end) {
    checkBounds(start_, end);
    end_ = std::move(end);
}

// Covering 3:2-3:18 from 3:14-3:20 gives 3:2-3:20. A tie matters only for which bound's source
// survives.
void SourceRange::extendToCover(const SourceRange& other) {
    if (other.start_ < start_) start_ = other.start_;
    if (!(other.end_ < end_)) end_ = other.end_;
}

std::string SourceRange::diagnosticDescription(bool includePath) const {
    std::string text;
    // The path is written once, in front, rather than again inside each bound.
    if (includePath) {
        if (auto path = start_.sourcePath(); !path.empty()) text = path + ":";
    }
    text += lineAndColumn(start_);
    if (end_ != start_) text += "-" + lineAndColumn(end_);
    return text;
}
