#pragma once

#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/EndPositionMap.hpp"

#include <cstddef>
#include <cstdint>

namespace VTMarkdownUtils {

// One update of a streamed text: what preprocessing the text and parsing the output gives.
struct StreamedMarkdownUpdate {
    // The parsed output.
    Document document;
    // The output's end-position map.
    EndPositionMap sourceEndRelativePositionInOutputUTF8;
    // The output is the text's first `outputBytes` bytes.
    std::size_t outputBytes = 0;
    // The leading top-level blocks of `document` that no later update changes: every later update's
    // document begins with these very raw nodes, so that their views can be kept as they are.
    int64_t settledBlockCount = 0;
};

}  // namespace VTMarkdownUtils
