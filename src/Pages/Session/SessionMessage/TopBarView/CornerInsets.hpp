#pragma once

#include "platform/uikit/Geometry.hpp"

// The room the window's controls and rounded corners take at the top corners of a view.
struct CornerInsets {
    UIKit::CGSize leading;
    UIKit::CGSize trailing;

    friend bool operator==(const CornerInsets& lhs, const CornerInsets& rhs) {
        return lhs.leading.width == rhs.leading.width && lhs.leading.height == rhs.leading.height &&
               lhs.trailing.width == rhs.trailing.width && lhs.trailing.height == rhs.trailing.height;
    }
};
