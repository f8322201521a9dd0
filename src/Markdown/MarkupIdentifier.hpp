#pragma once

#include <cstdint>

// Which tree (`rootId`) and the node's pre-order position in it (`childId`, 0 for the root).
struct MarkupIdentifier {
    uint64_t rootId = 0;
    int64_t childId = 0;

    friend bool operator==(const MarkupIdentifier&, const MarkupIdentifier&) = default;
};
