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
    return KeyboardPanelLook{std::clamp(static_cast<int>(std::lround(f.minY() * scale)), 0, height),
                             argb(UIKit::UIKeyboard::backgroundColor().cgColor(keyboardTraits()))};
}

void drawKeyboardPanel(std::vector<std::uint32_t>& pixels, int width, int height, double scale) {
    if (width <= 0) return;
    const auto look = keyboardPanelLook(height, scale);
    if (!look) return;
    const int top = look->top;
    const std::uint32_t colour = look->colour;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t from = static_cast<std::size_t>(top) * w;
    const std::size_t to = std::min(pixels.size(), static_cast<std::size_t>(height) * w);
    if (from < to)
        std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(from),
                  pixels.begin() + static_cast<std::ptrdiff_t>(to), colour);
}

}  // namespace Render::detail
