#include "platform/uikit/UIKeyboard.hpp"

#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {
bool gVisible = false;
// Each change gets a number so a did- notification of a reversed slide is not sent.
unsigned gChange = 0;

CGRect shownFrame() {
    const CGRect s = UIScreen::main().bounds();
    const CGFloat h = UIKeyboard::height();
    return {0, s.size.height - h, s.size.width, h};
}
CGRect hiddenFrame() {
    const CGRect s = UIScreen::main().bounds();
    return {0, s.size.height, s.size.width, UIKeyboard::height()};
}

// Views whose layout hangs on the keyboard's frame lay out again.
void markKeyboardGuides(UIView& view) {
    if (view.hasKeyboardLayoutGuide()) view.setNeedsLayout();
    for (const auto& subview : view.subviews()) markKeyboardGuides(*subview);
}

void announce(const char* will, const char* did, CGRect from, CGRect to) {
    for (auto* window : UIApplication::shared().windows()) markKeyboardGuides(*window);
    const unsigned change = ++gChange;
    const UIKeyboardInfo info{from, to, UIKeyboard::animationDuration};
    UIApplication::shared().post({will, info});
    UIAnimationClock::schedule(UIKeyboard::animationDuration, [change, did, info] {
        if (change == gChange) UIApplication::shared().post({did, info});
    });
}
}  // namespace

bool UIKeyboard::isVisible() { return gVisible; }
CGRect UIKeyboard::frame() { return gVisible ? shownFrame() : hiddenFrame(); }
// A phone keyboard with its suggestion bar, above the home indicator.
CGFloat UIKeyboard::height() { return 291 + UIScreen::main().safeAreaInsets.bottom; }

UIColor UIKeyboard::backgroundColor() {
    static const UIColor color = UIColor::dynamic(UIColor::fromHex(0xD1D3D9), UIColor::fromHex(0x2C2C2E));
    return color;
}

std::string UIKeyboard::typedText(UIKeyboardType type, std::string_view text) {
    std::string_view keys;
    switch (type) {
        case UIKeyboardType::numberPad: keys = "0123456789"; break;
        case UIKeyboardType::phonePad: keys = "0123456789+*#"; break;
        case UIKeyboardType::decimalPad: keys = "0123456789."; break;
        default: return std::string(text);
    }
    std::string typed;
    for (const char c : text)
        if (keys.find(c) != std::string_view::npos) typed += c;
    return typed;
}

void UIKeyboard::show() {
    if (gVisible) return;
    gVisible = true;
    LayoutEngine::noteInputsChanged();
    announce(UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, hiddenFrame(), shownFrame());
}

void UIKeyboard::hide() {
    if (!gVisible) return;
    gVisible = false;
    LayoutEngine::noteInputsChanged();
    announce(UIKeyboardWillHideNotification, UIKeyboardDidHideNotification, shownFrame(), hiddenFrame());
}

void UIKeyboard::reset() {
    gVisible = false;
    ++gChange;
    LayoutEngine::noteInputsChanged();
}

}  // namespace UIKit
