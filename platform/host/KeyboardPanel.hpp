#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/FrameDamage.hpp"

namespace Render::detail {

// The stand-in keyboard while it is up: a plain panel where the keyboard would be, over the
// bottom of the frame (width x height pixels at `scale` pixels per point), light or dark as the
// input it types into (the key window when no view has the focus).
// Where the panel starts (a pixel row) and its colour, while the keyboard is up.
struct KeyboardPanelLook {
    int top;
    std::uint32_t colour;
    friend bool operator==(const KeyboardPanelLook&, const KeyboardPanelLook&) = default;
};
std::optional<KeyboardPanelLook> keyboardPanelLook(int height, double scale);
void drawKeyboardPanel(std::vector<std::uint32_t>& pixels, int width, int height, double scale);
// Only within the rectangles given: the rest of the frame keeps the panel it had.
void drawKeyboardPanel(std::vector<std::uint32_t>& pixels, int width, int height, double scale,
                       const std::vector<PixelRect>& within);

}  // namespace Render::detail
