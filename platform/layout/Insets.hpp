/*
 * Four edge distances, zero by default, compared exactly, side by side.
 */
#pragma once

namespace Layout {

struct Insets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const Insets&) const = default;
};

}  // namespace Layout
