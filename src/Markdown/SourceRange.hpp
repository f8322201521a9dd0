#pragma once

#include "src/Markdown/SourceLocation.hpp"

#include <string>

// A half-open range of source locations: `start` included, `end` excluded, `start` not after `end`.
class SourceRange {
  public:
    SourceRange(SourceLocation start, SourceLocation end);

    const SourceLocation& start() const { return start_; }
    const SourceLocation& end() const { return end_; }
    void setStart(SourceLocation start);
    void setEnd(SourceLocation end);

    // Widens this range to cover `other` too: the earlier lower and the later upper bound (by line, then
    // column); on a tie this range's lower and the other's upper bound are kept.
    void extendToCover(const SourceRange& other);

    friend bool operator==(const SourceRange&, const SourceRange&) = default;

    // "3:14-3:20", or "3:14" for an empty range; with `includePath` the lower bound's path leads, once.
    std::string diagnosticDescription(bool includePath) const;

  private:
    SourceLocation start_;
    SourceLocation end_;
};
