#pragma once

#include "platform/uikit/Geometry.hpp"

// The size, fixed line height and baseline offset of one kind of text.
struct FontConfig {
    UIKit::CGFloat fontSize = 0;
    UIKit::CGFloat lineHeight = 0;
    // Raises the glyphs to the middle of the fixed line: (lineHeight - the font's line height) / 2.
    UIKit::CGFloat baselineOffset = 0;

    friend bool operator==(const FontConfig&, const FontConfig&) = default;
};
