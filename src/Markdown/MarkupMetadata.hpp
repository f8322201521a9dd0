#pragma once

#include "src/Markdown/MarkupIdentifier.hpp"

#include <cstdint>

// A node's identity plus its index among its parent's children (0 for a root).
struct MarkupMetadata {
    MarkupIdentifier id;
    int64_t indexInParent = 0;

    friend bool operator==(const MarkupMetadata&, const MarkupMetadata&) = default;
};
