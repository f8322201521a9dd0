#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/math/CairoDrawing.hpp"
#include "platform/uikit/CGContext.hpp"
#include "tests/platform/math/MathTestSupport.hpp"

namespace FormulaTests {

// What callers rely on: the formula as an image with its descent, drawn in a colour, measured
// once and drawn at a point, cut into inline pieces, parsed once and typeset at several sizes.

namespace {

using Math::MathStyle;
using MathTest::typesetOrFail;

struct Channels {
    int red = 0, green = 0, blue = 0, other = 0;
};

// Counts opaque pixels by their dominant channel.
Channels channels(const UIKit::UIImage& image) {
    Channels c;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const auto p = image.pixelColor(x, y);
            if (p.alpha < 0.8) continue;
            if (p.red > 0.7 && p.green < 0.3 && p.blue < 0.3)
                ++c.red;
            else if (p.blue > 0.7 && p.red < 0.3 && p.green < 0.3)
                ++c.blue;
            else if (p.green > 0.5 && p.red < 0.3 && p.blue < 0.3)
                ++c.green;
            else
                ++c.other;
        }
    }
    return c;
}

TEST(MathFormula, ImageHasTheFormulasSizeAndBaseline) {
    auto formula = typesetOrFail(R"(\frac{x^2}{y_1})", 17, MathStyle::text);
    for (const double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const auto image = formula.image(scale);
        ASSERT_TRUE(image.image);
        EXPECT_DOUBLE_EQ(image.image->scale(), scale);
        EXPECT_DOUBLE_EQ(image.image->size().width, std::ceil(formula.width()));
        EXPECT_DOUBLE_EQ(image.image->size().height,
                         std::ceil(formula.ascent()) + std::ceil(formula.descent()));
        EXPECT_DOUBLE_EQ(image.descent, std::ceil(formula.descent()));
        // The ink reaches down to about the descent below the baseline.
        const auto ink = MathTest::inkBounds(*image.image);
        ASSERT_TRUE(ink);
        const double baselineRow = (image.image->size().height - image.descent) * scale;
        EXPECT_NEAR(ink->bottom, baselineRow + formula.descent() * scale, 1.5 * scale);
        EXPECT_NEAR(ink->top, baselineRow - formula.ascent() * scale, 1.5 * scale);
    }
    // A formula with nothing below the baseline but an overshoot has at most a point of descent.
    EXPECT_LE(typesetOrFail("x").image(2).descent, 1);
    EXPECT_GE(typesetOrFail("y").image(2).descent, 1);
}

TEST(MathFormula, DrawsInItsColourAndTheSourcesColours) {
    auto formula = Math::typeset(R"(x + y)", {.fontSize = 20, .colour = {1, 0, 0, 1}});
    ASSERT_TRUE(formula);
    auto ink = channels(*formula->image(2).image);
    EXPECT_GT(ink.red, 50);
    EXPECT_EQ(ink.blue, 0);
    // The colour changes in place, without a new layout.
    const double width = formula->width();
    formula->setColour({0, 0, 1, 1});
    ink = channels(*formula->image(2).image);
    EXPECT_GT(ink.blue, 50);
    EXPECT_EQ(ink.red, 0);
    EXPECT_EQ(formula->width(), width);
    // Colours in the source win over the formula's.
    auto mixed = Math::typeset(R"(a + \textcolor{red}{b} + {\color{#00a000} c})",
                               {.fontSize = 20, .colour = {0, 0, 1, 1}});
    ASSERT_TRUE(mixed);
    ink = channels(*mixed->image(2).image);
    EXPECT_GT(ink.red, 20);
    EXPECT_GT(ink.blue, 20);
    EXPECT_GT(ink.green, 20);
}

TEST(MathFormula, DrawsAtAPointInAContextAndThroughCairo) {
    const auto formula = typesetOrFail(R"(\sqrt{2})", 20);
    UIKit::CGContext context(UIKit::CGSize{200, 100}, 1);
    formula.draw(context, UIKit::CGPoint{50, 30});
    const auto image = context.makeImage();
    const auto ink = MathTest::inkBounds(*image);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->left, 50, 2);
    EXPECT_NEAR(ink->top, 30, 2);
    EXPECT_NEAR(ink->right, 50 + formula.width(), 2);
    EXPECT_NEAR(ink->bottom, 30 + formula.height(), 2);
}

TEST(MathFormula, InlinePiecesBreakAfterRelationsAndOperators) {
    const struct {
        const char* latex;
        std::size_t pieces;
    } cases[] = {
        {"a + b = c - d", 4},     // after +, = and -
        {"x", 1},                 // nothing to break at
        {R"(\frac{a+b}{c})", 1},  // only the top level breaks
        {"a = = b", 2},           // not between two relations
        {"-a", 1},                // a leading minus is a sign, not an operator
        {"a +", 1},               // nor is a trailing one
        {R"(a \le b, \; c)", 2},
        {R"(\left(a+b\right) = c)", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latex);
        const auto formula = typesetOrFail(c.latex, 20, MathStyle::text);
        const auto pieces = formula.pieces();
        ASSERT_EQ(pieces.size(), c.pieces);
        double total = 0;
        for (const auto& piece : pieces) {
            EXPECT_GT(piece.width(), 0);
            EXPECT_TRUE(MathTest::inkBounds(*piece.image(2).image).has_value());
            EXPECT_LE(piece.height(), formula.height() + 0.01);
            total += piece.width();
        }
        // The space at a break is dropped, nothing else.
        EXPECT_LE(total, formula.width() + 0.01);
        EXPECT_GT(total, formula.width() - 0.3 * 20 * static_cast<double>(pieces.size()));
    }
}

TEST(MathFormula, ANegativeSpaceThatReachesBackOverACutKeepsThePiecesTogether) {
    // Pieces are set side by side and cannot overlap: where a negative space pulls what follows a
    // cut back over it, that cut is not taken, and the pieces never come out wider than the formula.
    const struct {
        const char* latex;
        std::size_t pieces;
    } cases[] = {
        {R"(a + \! b)", 2},                     // the space after the plus is still wider
        {R"(a + \!\! b)", 1},                   // b starts before the plus ends
        {R"(a + \!\! b = c)", 2},               // the later cut is still taken
        {R"(a + \mskip-3cm b)", 1},              // the formula's own width is gone below zero
        {R"(\mskip-3cmen = \mskip-3cmen = E)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latex);
        const auto formula = typesetOrFail(c.latex, 20, MathStyle::text);
        const auto pieces = formula.pieces();
        EXPECT_EQ(pieces.size(), c.pieces);
        double total = 0;
        for (const auto& piece : pieces) total += piece.width();
        EXPECT_LE(total, formula.width() + 0.01);
    }
}

TEST(MathFormula, EmptySourcesGiveAnEmptyFormula) {
    for (const char* latex : {"", "   ", "{}", "%comment only", R"(\text{})", R"(\displaystyle)"}) {
        SCOPED_TRACE(latex);
        auto formula = Math::typeset(latex, {.fontSize = 17});
        ASSERT_TRUE(formula.has_value());
        EXPECT_TRUE(formula->isEmpty());
        EXPECT_EQ(formula->width(), 0);
        EXPECT_TRUE(formula->pieces().empty());
        EXPECT_TRUE(formula->image(2).image);
    }
    // A space alone has width and so is not empty.
    EXPECT_FALSE(typesetOrFail(R"(\quad)").isEmpty());
}

TEST(MathFormula, ParsesOnceAndTypesetsAtAnySize) {
    auto parsed = Math::parse(R"(\int_0^\infty e^{-x}\,dx = 1)");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->latex(), R"(\int_0^\infty e^{-x}\,dx = 1)");
    auto small = Math::typeset(*parsed, {.fontSize = 12});
    auto large = Math::typeset(*parsed, {.fontSize = 24});
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(large->width(), 2 * small->width(), 0.05 * small->width());
    EXPECT_EQ(large->latex(), parsed->latex());
    EXPECT_EQ(large->fontSize(), 24);
    // Copies share the parse.
    const Math::ParsedFormula copy = *parsed;
    EXPECT_EQ(&copy.list(), &parsed->list());
}

TEST(MathFormula, RejectsFontSizesItCannotDraw) {
    for (const double size : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e9}) {
        SCOPED_TRACE(size);
        auto formula = Math::typeset("x", {.fontSize = size});
        ASSERT_FALSE(formula.has_value());
        EXPECT_EQ(formula.error().code, Math::MathErrorCode::invalidArgument);
    }
}

TEST(MathFormula, TextAndUnknownCharactersFallBackToTextFonts) {
    // Characters the math font lacks still draw, through the text fonts.
    for (const char* latex : {R"(\text{Straße})", "Ж + ж", R"(\text{naïve café})", "✓"}) {
        SCOPED_TRACE(latex);
        const auto formula = typesetOrFail(latex);
        EXPECT_GT(formula.width(), 5);
        EXPECT_TRUE(MathTest::inkBounds(*formula.image(2).image).has_value());
    }
    // Spaces inside \text count; math inside \text is typeset.
    EXPECT_GT(typesetOrFail(R"(\text{a b})").width(), typesetOrFail(R"(\text{ab})").width());
    EXPECT_GT(typesetOrFail(R"(\text{if $x^2 > 0$})").height(),
              typesetOrFail(R"(\text{if x})").height() - 0.01);
    EXPECT_GT(typesetOrFail(R"(\textbf{bold})").width(), typesetOrFail(R"(\text{bold})").width());
}

}  // namespace

}  // namespace FormulaTests
