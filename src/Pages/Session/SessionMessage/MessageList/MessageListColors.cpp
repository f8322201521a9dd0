/*
 * Builds the message list's colours from 0xRRGGBB numbers, each either one fixed colour or a light
 * and dark pair joined through UIColor's dynamic().
 */
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

namespace MessageListColors {

// Each channel is shifted down, masked to a byte and divided by 255, so 0x8E9094 gives 142, 144
// and 148 over 255. Bits above the low 24 are dropped.
UIKit::UIColor rgb(std::uint32_t value) {
    return UIKit::UIColor(static_cast<UIKit::CGFloat>((value >> 16) & 0xFF) / 255.0,
                          static_cast<UIKit::CGFloat>((value >> 8) & 0xFF) / 255.0,
                          static_cast<UIKit::CGFloat>(value & 0xFF) / 255.0, 1);
}

UIKit::UIColor dynamic(std::uint32_t light, std::uint32_t dark) {
    return UIKit::UIColor::dynamic(rgb(light), rgb(dark));
}

UIKit::UIColor rowBackground() {
    return dynamic(0xFFFFFF, 0x0F0F0F);
}
UIKit::UIColor barIcon() {
    return rgb(0x8E9094);
}
UIKit::UIColor barIconPressed() {
    return dynamic(0x545557, 0xE5E5E5);
}
UIKit::UIColor touchDown() {
    return dynamic(0xF5F5F5, 0x292929);
}
UIKit::UIColor arrowDisabled() {
    return dynamic(0xD4D4D4, 0x5E6063);
}
UIKit::UIColor menuIcon() {
    return dynamic(0x0F0F0F, 0xF8F8F8);
}

}  // namespace MessageListColors
