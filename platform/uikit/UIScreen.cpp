/*
 * Creates the shared screen on first use, and resets it by assigning a fresh one in place.
 */
#include "platform/uikit/UIScreen.hpp"

namespace UIKit {

UIScreen& UIScreen::main() {
    static UIScreen screen;
    return screen;
}

UITraitCollection UIScreen::traitCollection() const {
    return {userInterfaceStyle, preferredContentSizeCategory, idiom, scale_};
}

void UIScreen::reset() { *this = UIScreen(); }

}  // namespace UIKit
