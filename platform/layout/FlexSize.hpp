/*
 * Plain width and height pair that starts at zero and compares exactly.
 */
#pragma once

namespace Layout {

struct FlexSize {
    double width = 0;
    double height = 0;

    bool operator==(const FlexSize&) const = default;
};

}  // namespace Layout
