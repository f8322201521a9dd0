/*
 * Takes one formula through typesetting, drawing at scale 2 and PNG output; the assert stops the
 * test before a failed result is dereferenced, and the width is checked last.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.hpp"
#include "platform/render/Snapshot.hpp"
#include "tests/support/TestPaths.hpp"

TEST(MathSmoke, Renders) {
    auto f = Math::typeset("x^2 + \\frac{a}{b}", {.fontSize = 20, .style = Math::MathStyle::display});
    ASSERT_TRUE(f.has_value()) << f.error().message;
    auto img = f->image(2);
    std::filesystem::create_directories(VtTest::binaryDir() / "snapshots" / "math");
    Render::Snapshot::writePNG(*img.image, (VtTest::binaryDir() / "snapshots" / "math" / "smoke.png").string());
    EXPECT_GT(f->width(), 10);
}
