#pragma once

#include <optional>

#include "platform/layout/FlexEnums.hpp"

namespace Layout {

// Margins or paddings as set, side by side. A physical side resolves from the most specific value set:
// start or end (by layout direction), then the side itself, then horizontal or vertical, then all.
struct FlexEdges {
    std::optional<double> left, top, right, bottom, start, end, horizontal, vertical, all;

    std::optional<double>& operator[](FlexEdge edge);

    // The resolved length of a physical side (left, top, right or bottom).
    double resolved(FlexEdge side, bool rightToLeft) const;

    bool operator==(const FlexEdges&) const = default;
};

}  // namespace Layout
