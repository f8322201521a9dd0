#pragma once

#include <cstdint>
#include <vector>

namespace Render::detail {

// The stand-in keyboard while it is up: a plain panel where the keyboard would be, over the
// bottom of the frame (width x height pixels at `scale` pixels per point), light or dark as the
// input it types into (the key window when no view has the focus).
void drawKeyboardPanel(std::vector<std::uint32_t>& pixels, int width, int height, double scale);

}  // namespace Render::detail
