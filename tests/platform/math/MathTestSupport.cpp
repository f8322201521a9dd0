/*
 * Typesets LaTeX for the math tests and measures what gets drawn. typesetOrFail supplies a
 * formula, its own image or drawPadded rasterises it, and the two ink functions scan the pixels
 * with the same alpha threshold, so bounds exist exactly when the count is above zero. Snapshots
 * are written as PNGs below the test binary directory.
 */
#include "tests/platform/math/MathTestSupport.hpp"

#include <gtest/gtest.h>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CGContext.hpp"
#include "tests/support/TestPaths.hpp"

namespace MathTest {

std::optional<InkBounds> inkBounds(const UIKit::UIImage& image) {
    // Starts inside out, so the first inked pixel sets all four sides: ink at (3, 5) alone gives
    // 3, 5, 4, 6.
    InkBounds b{image.pixelWidth(), image.pixelHeight(), 0, 0};
    bool any = false;
    const auto& pixels = image.pixels();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Rows are stored one after another with alpha in the top byte; 25 is the lowest that
            // counts.
            if ((pixels[static_cast<std::size_t>(y) * image.pixelWidth() + x] >> 24) > 24) {
                any = true;
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
        }
    }
    if (!any) return std::nullopt;
    return b;
}

int inkPixels(const UIKit::UIImage& image) {
    int count = 0;
    for (const auto p : image.pixels()) count += (p >> 24) > 24 ? 1 : 0;
    return count;
}

UIKit::UIImagePtr drawPadded(const Math::Formula& formula, double pad, double scale) {
    UIKit::CGContext context(UIKit::CGSize{formula.width() + 2 * pad, formula.height() + 2 * pad}, scale);
    formula.draw(context, UIKit::CGPoint{pad, pad});
    return context.makeImage();
}

std::filesystem::path snapshotDir() {
    const auto dir = VtTest::binaryDir() / "snapshots" / "math";
    std::filesystem::create_directories(dir);
    return dir;
}

void writeSnapshot(const UIKit::UIImage& image, const std::string& name) {
    EXPECT_TRUE(Render::Snapshot::writePNG(image, (snapshotDir() / (name + ".png")).string())) << name;
}

Math::Formula typesetOrFail(const std::string& latex, double size, Math::MathStyle style) {
    auto formula = Math::typeset(latex, {.fontSize = size, .style = style});
    if (!formula) {
        ADD_FAILURE() << latex << ": " << Math::toString(formula.error().code) << " "
                      << formula.error().message;
        return *Math::typeset("?", {.fontSize = size, .style = style});
    }
    return *formula;
}

}  // namespace MathTest
