#pragma once

namespace Layout {

// A node's laid-out box, its origin relative to its parent's box (the root's to the layout's origin).
struct FlexFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const FlexFrame&) const = default;
};

}  // namespace Layout
