#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/math/Math.hpp"
#include "platform/uikit/UIImage.hpp"

namespace MathTest {

// Pixel bounds of everything drawn (alpha above a small threshold), in pixels.
struct InkBounds {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

std::optional<InkBounds> inkBounds(const UIKit::UIImage& image);
int inkPixels(const UIKit::UIImage& image);

// The formula drawn at (pad, pad) on a canvas pad points larger on every side, so that ink
// outside the formula's box shows.
UIKit::UIImagePtr drawPadded(const Math::Formula& formula, double pad, double scale);

std::filesystem::path snapshotDir();
void writeSnapshot(const UIKit::UIImage& image, const std::string& name);

Math::Formula typesetOrFail(const std::string& latex, double size = 20,
                            Math::MathStyle style = Math::MathStyle::display);

}  // namespace MathTest
