#pragma once

#include "platform/uikit/UIColor.hpp"

// The colours both top bars share beside the palette's.
namespace TopBarColors {

// The second line of the title (a conversation's model name).
inline UIKit::UIColor subtitle() {
    return UIKit::UIColor::dynamic(UIKit::UIColor(0.637, 0.6413, 0.65), UIKit::UIColor(0.5568, 0.5645, 0.58));
}
// The chevron after a title with a model menu.
inline UIKit::UIColor chevron() {
    return UIKit::UIColor::dynamic(UIKit::UIColor(0.4888, 0.4992, 0.52),
                                   UIKit::UIColor(185 / 255.0, 186 / 255.0, 187 / 255.0));
}
// The description line of a model in the menu.
inline UIKit::UIColor menuDescription() {
    return UIKit::UIColor(0.5568, 0.5645, 0.58);
}

}  // namespace TopBarColors
