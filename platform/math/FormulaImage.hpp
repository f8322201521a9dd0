#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIImage.hpp"

namespace Math {

// A formula drawn into a bitmap, for a text attachment: its baseline lies descent points above
// the image's bottom edge.
struct FormulaImage {
    UIKit::UIImagePtr image;
    UIKit::CGFloat descent = 0;
};

}  // namespace Math
