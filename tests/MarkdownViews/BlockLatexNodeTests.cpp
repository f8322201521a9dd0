/*
 * Checks the view of a display formula. Each test feeds source to loadLatex() and then reads the
 * result: either a typeset formula in a scroll view or, when parsing fails, the raw source in a
 * text view, with the other one hidden. One view is loaded repeatedly within a test, so the checks
 * also cover what must be replaced or kept between loads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockLatexNode.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace BlockLatexNodeTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Latex = BlockLatexNode<ResponseMarkdownAdapter>;

namespace {
class BlockLatexNodeTest : public MarkdownViewTest {};
}  // namespace

TEST_F(BlockLatexNodeTest, ANarrowFormulaIsCentredAndAWideOneScrollsFromTheLeft) {
    const auto view = Latex::make(context);
    view->loadLatex("x^2");
    ASSERT_TRUE(view->render().isLatex());
    EXPECT_TRUE(view->fallbackRawView().isHidden());
    const CGSize size = layOut(*view, 300);
    auto& scroll = view->latexScrollView();
    const CGRect formula = scroll.latexView().frame();
    // Half of the 300 points of width, with half a point allowed for rounding.
    EXPECT_NEAR(formula.midX(), 150, 0.5);
    EXPECT_EQ(formula.minY(), 0);
    // 12 points above and below the typeset formula.
    EXPECT_DOUBLE_EQ(formula.size.height, scroll.latexView().riDever()->size().height + 24);
    EXPECT_DOUBLE_EQ(size.height, formula.size.height);

    // Builds 60 terms from "a_{0} + " to "a_{59} + "; the closing "z" gives the last plus its
    // right side.
    std::string wide;
    for (int i = 0; i < 60; ++i) wide += "a_{" + std::to_string(i) + "} + ";
    wide += "z";
    view->loadLatex(wide);
    layOut(*view, 300);
    // Centring a formula wider than the view would put its start out of reach on the left, so it
    // must begin at 0.
    EXPECT_EQ(scroll.latexView().frame().minX(), 0);
    EXPECT_GT(scroll.contentSize().width, 300);
    // Scrolled away first, so that the reset has something to undo.
    scroll.setContentOffset({120, 0});
    view->resetScrollOffset();
    EXPECT_EQ(scroll.contentOffset(), (CGPoint{0, 0}));
}

TEST_F(BlockLatexNodeTest, AFailingSourceShowsItsTextUntilItIsCorrected) {
    const auto view = Latex::make(context);
    view->loadLatex("\\frac{1}{");
    ASSERT_FALSE(view->render().isLatex());
    EXPECT_EQ(view->render().source(), "\\frac{1}{");
    EXPECT_TRUE(view->latexScrollView().isHidden());
    // No typeset formula may stay behind the hidden scroll view.
    EXPECT_FALSE(view->latexScrollView().latexView().riDever());
    const auto& text = view->fallbackRawView().attributedText();
    EXPECT_EQ(text.string(), "\\frac{1}{");
    const auto attributes = text.attributesAt(0);
    const MarkdownConfig& config = ResponseMarkdownAdapter::config();
    // The raw source must look like body text, in size, line height, colour and baseline.
    EXPECT_EQ(attributes.font->pointSize(), config.bodyFontSize);
    EXPECT_EQ(attributes.paragraphStyle->minimumLineHeight, config.bodyLineHeight);
    EXPECT_EQ(attributes.foregroundColor, config.bodyColor);
    EXPECT_EQ(attributes.baselineOffset, config.bodyBaselineOffset);

    view->loadLatex("\\frac{1}{2}");
    EXPECT_TRUE(view->render().isLatex());
    EXPECT_FALSE(view->latexScrollView().isHidden());
    EXPECT_TRUE(view->fallbackRawView().isHidden());
    // The fallback is emptied as well as hidden, so the failed source is not kept.
    EXPECT_TRUE(view->fallbackRawView().attributedText().empty());
}

TEST_F(BlockLatexNodeTest, TheSameSourceTakesTheNewColourWithoutParsingAgain) {
    const auto view = Latex::make(context);
    view->loadLatex("\\sum_{i=1}^n i");
    EXPECT_EQ(view->parseCount(), 1);
    const auto render = view->latexScrollView().latexView().riDever();
    const std::uint32_t light = render->argb();
    EXPECT_EQ(light, argbValue(ResponseMarkdownAdapter::config().latexColor));
    setStyle(UIUserInterfaceStyle::dark);
    view->loadLatex("\\sum_{i=1}^n i");
    EXPECT_EQ(view->parseCount(), 1);
    // The same object is kept and recoloured in place, not replaced by a new one.
    EXPECT_EQ(view->latexScrollView().latexView().riDever(), render);
    EXPECT_NE(render->argb(), light);
    // One changed letter is a new source and costs the second parse.
    view->loadLatex("\\sum_{i=1}^m i");
    EXPECT_EQ(view->parseCount(), 2);
}

}  // namespace BlockLatexNodeTests
