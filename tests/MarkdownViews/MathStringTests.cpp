/*
 * Checks that inline formulas are typeset as a row of attachments whose total width matches the
 * undivided formula, and that results, failed ones included, are cached. The first test compares
 * the pieces with a direct typesetting at the same font size. The second counts cache entries
 * around repeated failures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.hpp"
#include "platform/uikit/NSTextAttachment.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace MathStringTests {

using namespace MarkdownViewsTest;
using namespace UIKit;

namespace {
class MathStringTest : public MarkdownViewTest {};

// Sums the widths of the attachment runs, ignoring plain text. The count is optional: pass null to
// get the width alone.
CGFloat attachmentsWidth(const NSAttributedString& text, std::size_t* count = nullptr) {
    CGFloat width = 0;
    std::size_t n = 0;
    for (const auto& run : text.runs())
        if (run.attributes.attachment) {
            width += run.attributes.attachment->effectiveBounds().size.width;
            ++n;
        }
    if (count) *count = n;
    return width;
}
}  // namespace

// Cut after relations and operators so the line may wrap there, the pieces still add up to the
// whole formula: the space the cuts drop is given back.
TEST_F(MathStringTest, InlinePiecesAddUpToTheWholeFormula) {
    const UIColor colour = ResponseMarkdownAdapter::config().latexColor;
    const auto result = MathString::typesetInline("a + b = c", colour, 17, 0);
    ASSERT_TRUE(result);
    std::size_t pieces = 0;
    const CGFloat width = attachmentsWidth(*result->string, &pieces);
    // The cuts fall after the plus and the equals sign, which leaves a +, b = and c.
    EXPECT_EQ(pieces, 3u);
    Math::TypesetOptions options;
    options.fontSize = 17;
    const auto whole = Math::typeset("a + b = c", options);
    ASSERT_TRUE(whole);
    // Allows one device pixel of rounding per piece plus one point overall: at a scale of 2 that
    // is 3 × 0.5 + 1 = 2.5 points.
    EXPECT_NEAR(width, whole->width(), 3 * 1.0 / UIScreen::main().scale() + 1);
}

TEST_F(MathStringTest, ResultsAreCachedByColourAndFailuresToo) {
    const UIColor colour = ResponseMarkdownAdapter::config().latexColor;
    const auto first = MathString::typesetInline("\\sqrt{2}", colour, 17, 0);
    const auto again = MathString::typesetInline("\\sqrt{2}", colour, 17, 0);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->string, again->string);
    // The colour argument stays the same and only the interface style changes, so a cached light
    // result must not be served in dark mode.
    setStyle(UIUserInterfaceStyle::dark);
    const auto dark = MathString::typesetInline("\\sqrt{2}", colour, 17, 0);
    ASSERT_TRUE(dark);
    EXPECT_NE(dark->string, first->string);

    const std::size_t before = MathString::cachedCount();
    EXPECT_FALSE(MathString::typesetInline("\\frac{", colour, 17, 0));
    EXPECT_FALSE(MathString::typesetInline("\\frac{", colour, 17, 0));
    EXPECT_FALSE(MathString::blockFormula("\\frac{"));
    // Three failing calls add two entries: one for the inline formula, which the repeat reuses,
    // and one for the block form of the same source.
    EXPECT_EQ(MathString::cachedCount(), before + 2);
}

}  // namespace MathStringTests
