#pragma once

#include "src/Markdown/MarkupWalker.hpp"
#include "src/Markdown/RangeTracker.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// Moves the ranges of a freshly parsed line run back to positions of the whole text: a line run is parsed
// on its own, with part of each line's indentation removed. Writes the ranges into the raw nodes in place,
// which only a tree that nothing else shares yet allows.
class RangeAdjuster final : public MarkupWalker {
  public:
    RangeAdjuster(int64_t startLine, RangeTracker ranges, std::vector<int64_t> trimmedIndentationPerLine)
        : startLine(startLine), ranges(std::move(ranges)), trimmedIndentationPerLine(std::move(trimmedIndentationPerLine)) {}

    int64_t startLine;
    RangeTracker ranges;
    std::vector<int64_t> trimmedIndentationPerLine;

    void defaultVisit(const Markup& markup) override;

    SourceRange adjust(const SourceRange& range) const;
    std::optional<SourceRange> adjustedRange(const std::optional<SourceRange>& range) const;

  private:
    SourceLocation adjust(const SourceLocation& location) const;
};
