#pragma once

#include "src/Markdown/SourceRange.hpp"

// The union of every source range met while the pre-parser's containers become a document.
struct RangeTracker {
    SourceRange totalRange;

    void add(const SourceRange& range) { totalRange.extendToCover(range); }
};
