/*
 * Finds the pixel row where the on-screen keyboard begins and its colour, and fills the frame with
 * that colour from there down. Both drawing functions end in the one that takes rectangles, which
 * draws nothing while keyboardPanelLook has no answer.
 */
#include "platform/host/KeyboardPanel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace Render::detail {

namespace {
UIKit::UITraitCollection keyboardTraits() {
    if (const auto* view = dynamic_cast<const UIKit::UIView*>(UIKit::UIResponder::currentFirstResponder()))
        return view->traitCollection();
    if (const auto* window = UIKit::UIApplication::shared().keyWindow()) return window->traitCollection();
    return {};
}

// The colour's own alpha is dropped and the panel is opaque: red 1, green 0.5, blue 0 gives
// 0xFFFF8000, as 127.5 rounds to 128.
std::uint32_t argb(const UIKit::CGColor& c) {
    const auto channel = [](UIKit::CGFloat v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp<UIKit::CGFloat>(v, 0, 1) * 255));
    };
    return 0xFF000000u | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}
}  // namespace

std::optional<KeyboardPanelLook> keyboardPanelLook(int height, double scale) {
    if (!UIKit::UIKeyboard::isVisible() || height <= 0) return std::nullopt;
    const UIKit::CGRect f = UIKit::UIKeyboard::frame();
    // The clamp keeps the row inside the frame: a keyboard at 500 points and scale 2 in a frame
    // 900 high gives 900, which leaves no row to fill.
    return KeyboardPanelLook{std::clamp(static_cast<int>(std::lround(f.minY() * scale)), 0, height),
                             argb(UIKit::UIKeyboard::backgroundColor().cgColor(keyboardTraits()))};
}

void drawKeyboardPanel(std::vector<std::uint32_t>& pixels, int width, int height, double scale) {
    drawKeyboardPanel(pixels, width, height, scale, {PixelRect{0, 0, width, height}});
}

void drawKeyboardPanel(std::vector<std::uint32_t>& pixels, int width, int height, double scale,
                       const std::vector<PixelRect>& within) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    const auto look = keyboardPanelLook(height, scale);
    if (!look) return;
    const auto w = static_cast<std::size_t>(width);
    for (const auto& r : within) {
        // Rectangles may reach past the frame: x = -5 with width 20 fills columns 0 to 14.
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, width);
        const int y0 = std::max(r.y, look->top), y1 = std::min(r.y + r.height, height);
        // An empty span must be skipped here, as std::fill needs its first iterator not to lie
        // after its last. Empty heights simply end the loop below.
        if (x0 >= x1) continue;
        for (int y = y0; y < y1; ++y) {
            const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w);
            std::fill(row + x0, row + x1, look->colour);
        }
    }
}

}  // namespace Render::detail
