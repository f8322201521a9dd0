#pragma once

#include "platform/uikit/Geometry.hpp"

// A line height as a multiple of the font size or in points.
struct LineHeight {
    enum class Kind { scale, absolute };
    Kind kind;
    UIKit::CGFloat value;

    static LineHeight scale(UIKit::CGFloat v) { return {Kind::scale, v}; }
    static LineHeight absolute(UIKit::CGFloat v) { return {Kind::absolute, v}; }
    UIKit::CGFloat resolve(UIKit::CGFloat pointSize) const { return kind == Kind::scale ? value * pointSize : value; }
};
