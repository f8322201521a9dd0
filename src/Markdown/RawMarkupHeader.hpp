#pragma once

#include "src/Markdown/RawMarkupData.hpp"
#include "src/Markdown/SourceRange.hpp"

#include <cstdint>
#include <optional>

// What a raw node stores before its child references.
struct RawMarkupHeader {
    RawMarkupData data;
    int64_t childCount = 0;
    int64_t subtreeCount = 1;                // this node and all its descendants
    std::optional<SourceRange> parsedRange;  // absent for nodes made in code
};
