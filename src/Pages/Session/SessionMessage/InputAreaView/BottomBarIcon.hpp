#pragma once

#include "platform/uikit/UIImage.hpp"
#include "src/foundation/Typography.hpp"

// The composer's bottom-bar icons grow with the text size by the line-height difference of one
// text style from Large (at most 5 points, at least −2), width in proportion.
namespace BottomBarIcon {

const Typography::FontStyle& textStyle();
UIKit::UIImagePtr scaled(const UIKit::UIImagePtr& image);
// The image scaled, drawn in the tint colour of the view that shows it (resolved for its
// interface style when drawn).
UIKit::UIImagePtr templateImage(const UIKit::UIImagePtr& image);

}  // namespace BottomBarIcon
