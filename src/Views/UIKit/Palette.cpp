/*
 * Defines the app's colours as functions that each return one shared colour with a light and a
 * dark variant. The constants and hex supply the components, paletteColor joins two of them into a
 * colour that picks its variant from the traits, and VT_DEFINE wraps each pair in a named
 * function. To change a colour, edit its line in the list; the first value is the light one.
 */
#include "src/Views/UIKit/Palette.hpp"

#include "src/Views/UIKit/ColorHelpers.hpp"

using UIKit::UIColor;

namespace {

// Alpha defaults to 1, so the three-component constants below are opaque.
struct RGB {
    double r, g, b, a = 1;
};
// Splits 0xRRGGBB into bytes and scales them to 0...1: 0xF59E0B gives 245, 158 and 11, so about
// 0.961, 0.620 and 0.043. Bits above the lowest 24 are ignored; opacity comes only from the second
// argument.
constexpr RGB hex(unsigned v, double a = 1) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, a};
}
constexpr RGB grey(double w) { return {w, w, w, 1}; }

// The cool greys and accents that are not whole 8-bit steps.
constexpr RGB g7D7F85{0.4888, 0.4992, 0.52};
// Each constant rounds to the hex value in its name but is not equal to it. Here red is 0.726, or
// 185.13 of 255, while hex(0xB9BABB) gives 185 / 255, about 0.7255. Replacing one form with the
// other shifts the colour slightly.
constexpr RGB gB9BABB{0.726, 0.728444, 0.733333};
constexpr RGB gA2A4A6{0.637, 0.641333, 0.65};
constexpr RGB g8E9094{0.5568, 0.564533, 0.58};
constexpr RGB g545557{0.327529, 0.332078, 0.341176};
constexpr RGB g5E6063{0.3705, 0.377, 0.39};
constexpr RGB g474849{0.277686, 0.280549, 0.286275};
constexpr RGB g3C3C3D{0.2352, 0.2368, 0.24};
constexpr RGB g0F0F0F = grey(0.06);
constexpr RGB g292929 = grey(0.16);
constexpr RGB gF0F0F0 = grey(0.94);
constexpr RGB blue426EFE{0.25898, 0.43097, 0.996078};
constexpr RGB blue507BF2{0.3135, 0.481632, 0.95};
constexpr RGB navy283142{0.15644, 0.19096, 0.26};
constexpr RGB pinkFFE8E8{1, 0.90809, 0.90809};
constexpr RGB brown2F1818{0.185491, 0.092428, 0.092428};

UIColor make(RGB c) { return UIColor(c.r, c.g, c.b, c.a); }

// Both variants are built once and captured by value, since the provider outlives this call. It
// picks between them for the traits it is given, so one colour object serves both appearances.
UIColor paletteColor(RGB light, RGB dark) {
    const UIColor l = make(light), d = make(dark);
    return UIColor(UIColor::Provider([l, d](const UIKit::UITraitCollection& traits) { return choose(traits, l, d); }));
}

}  // namespace

namespace Palette {

// The function-local static is built on the first call, and C++ makes that initialisation
// thread-safe. Later calls return the same object, so callers may hold the reference instead of
// copying the colour.
#define VT_DEFINE(name, light, dark)                             \
    const UIColor& name() {                                      \
        static const UIColor color = paletteColor(light, dark); \
        return color;                                            \
    }

// Some entries deliberately mix the two forms: the light value here is a fractional constant and
// the dark one comes from hex.
VT_DEFINE(textSecondary, g7D7F85, hex(0xB9BABB))
VT_DEFINE(textTertiary, gA2A4A6, g8E9094)
VT_DEFINE(iconChevron, gB9BABB, g7D7F85)
VT_DEFINE(textSecondaryStrong, g545557, hex(0xE5E5E5))
VT_DEFINE(textCaption, g8E9094, g8E9094)
VT_DEFINE(textPrimary, g0F0F0F, hex(0xF8F8F8))
VT_DEFINE(fillPlaceholder, hex(0xD4D4D4), g5E6063)
VT_DEFINE(iconOnAccent, hex(0xFFFFFF), hex(0xFFFFFF))
VT_DEFINE(borderPrimary, hex(0xEDEDED), g3C3C3D)
VT_DEFINE(borderInput, hex(0xD4D4D4), g474849)
VT_DEFINE(tableSeparator, hex(0xDCDCDC), g474849)
VT_DEFINE(fillCapsule, hex(0xEDEDED), hex(0xFFFFFF, 0))
VT_DEFINE(borderToggle, hex(0xEDEDED), g474849)
VT_DEFINE(fillButtonSecondary, hex(0xE5E5E5), g474849)
VT_DEFINE(divider, hex(0xD4D4D4), g474849)
VT_DEFINE(dialogSeparator, hex(0xD4D4D4), g5E6063)
VT_DEFINE(overlayMask, hex(0x000000, 0.24), hex(0x000000, 0.6))
VT_DEFINE(fillTranslucent, hex(0x000000, 0.05), hex(0xFFFFFF, 0.1))
VT_DEFINE(fillSecondary, hex(0xF5F5F5), hex(0x333333))
VT_DEFINE(backgroundElevated, hex(0xFFFFFF), g292929)
VT_DEFINE(backgroundPrimary, hex(0xFFFFFF), g0F0F0F)
VT_DEFINE(backgroundFloating, hex(0xFFFFFF), g3C3C3D)
VT_DEFINE(backgroundGrouped, hex(0xF8F8F8), hex(0x1E1E1E))
VT_DEFINE(backgroundCard, hex(0xFFFFFF), hex(0x333333))
VT_DEFINE(fillButtonTertiary, hex(0xF5F5F5), g3C3C3D)
VT_DEFINE(fillInput, hex(0xF5F5F5), g292929)
VT_DEFINE(accent, blue426EFE, blue507BF2)
VT_DEFINE(textLink, blue426EFE, hex(0x6799FE))
VT_DEFINE(voiceMaskBackground, hex(0xDEEAFF), navy283142)
VT_DEFINE(destructive, hex(0xEF4444), hex(0xF25A5A))
VT_DEFINE(wechatGreen, hex(0x22C55E), hex(0x22C55E))
VT_DEFINE(warning, hex(0xF59E0B), hex(0xF59E0B))
VT_DEFINE(warningBorder, hex(0xF59E0B, 0.36), hex(0xF59E0B, 0.36))
VT_DEFINE(warningBackground, hex(0xF59E0B, 0.12), hex(0xF59E0B, 0.12))
VT_DEFINE(citationBackground, hex(0xEDEDED), hex(0x333333))
VT_DEFINE(codeBlockBackground, hex(0xFAFAFA), hex(0x1E1E1E))
VT_DEFINE(borderMarkdown, hex(0xDCDCDC), g3C3C3D)
VT_DEFINE(blockquoteBar, hex(0xE5E5E5), g545557)
VT_DEFINE(switchTrack, gF0F0F0, g0F0F0F)
VT_DEFINE(switchSlider, hex(0xFFFFFF), hex(0x333333))
VT_DEFINE(fillNeutral, hex(0xE5E5E5), g474849)
VT_DEFINE(buttonPrimaryBackground, blue426EFE, blue507BF2)
VT_DEFINE(floatingButtonBackground, hex(0xFFFFFF), g292929)
VT_DEFINE(buttonInvertedBackground, blue426EFE, hex(0xFFFFFF))
VT_DEFINE(fillTertiary, hex(0xEDEDED), g3C3C3D)
VT_DEFINE(fillSelected, hex(0xEDF3FE), navy283142)
VT_DEFINE(borderSelected, hex(0xD3E2FF), hex(0x33436B))
VT_DEFINE(userBubble, hex(0xEDF3FE), hex(0x333333))
VT_DEFINE(toastBackground, hex(0x333333), g474849)
VT_DEFINE(dialogBackground, hex(0xFFFFFF), hex(0x333333))
VT_DEFINE(inputAreaBackground, hex(0xFFFFFF), hex(0x242424))
VT_DEFINE(inputAreaBorder, gF0F0F0, hex(0x333333))
VT_DEFINE(voiceCancelLight, pinkFFE8E8, pinkFFE8E8)
VT_DEFINE(voiceCancelDark, hex(0x2F1818), brown2F1818)
VT_DEFINE(captchaButtonTint, gA2A4A6, hex(0xA2A4A6))
VT_DEFINE(textOnAccent, hex(0xFFFFFF), hex(0xFFFFFF))
#undef VT_DEFINE

}  // namespace Palette
