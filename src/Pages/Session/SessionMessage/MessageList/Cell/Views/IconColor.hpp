#pragma once

#include "src/Views/UIKit/VTButton.hpp"

// The colour of an image button's template image (a custom button draws it in its title colour).
inline void setIconColor(VTButton& button, const UIKit::UIColor& color) {
    button.setTintColor(color);
    button.setTitleColor(color, UIKit::UIControlState::normal);
}
