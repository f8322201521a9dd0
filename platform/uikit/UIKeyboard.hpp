#pragma once

#include <string>
#include <string_view>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UITextInputTraits.hpp"

namespace UIKit {

// The on-screen keyboard of the stand-in. It rises when a text input begins editing and falls
// when editing ends with no other input taking over; each change is announced with the
// will-show/did-show (will-hide/did-hide) notifications and their frames, the did- ones once the
// slide has run on the animation clock. The window host draws it and feeds it keys. Main thread
// only.
class UIKeyboard {
public:
    static bool isVisible();
    // In screen coordinates; off the bottom of the screen while hidden.
    static CGRect frame();
    static CGFloat height();
    static constexpr double animationDuration = 0.25;

    // The panel's colour, light or dark with the input it types into.
    static UIColor backgroundColor();
    // What the keyboard of that type can type of the text: a number pad has only digits, a
    // phone pad digits and "+*#", a decimal pad digits and the decimal point.
    static std::string typedText(UIKeyboardType type, std::string_view text);

    static void show();
    static void hide();
    // Hidden again, without notifications (tests).
    static void reset();
};

}  // namespace UIKit
