#pragma once

#include <optional>

#include "platform/uikit/Geometry.hpp"

namespace WebKit {

// What a snapshot covers: a rectangle of the page in points (the whole bounds when absent),
// drawn at the screen's scale unless a width in points is asked for.
struct WKSnapshotConfiguration {
    std::optional<UIKit::CGRect> rect;
    std::optional<UIKit::CGFloat> snapshotWidth;
};

}  // namespace WebKit
