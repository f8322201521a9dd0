#include "src/Views/UIKit/Markdown/Nodes/BlockLatexNode.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatScreenSnapshotTests {

class ChatScreenSnapshot : public ChatScreenFixture {
  protected:
    // How many pixels of the area differ clearly from the colour.
    static int pixelsAwayFrom(const UIKit::UIImage& image, const UIKit::CGRect& area, double grey) {
        int n = 0;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
            for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
                n += std::abs(image.pixelColor(x, y).red - grey) > 0.3;
        return n;
    }
};

TEST_F(ChatScreenSnapshot, StreamedAnswerAndOpenSidebarInBothStyles) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    for (const bool dark : {false, true}) {
        const auto image = snapshot("answer", dark);
        ASSERT_EQ(image->pixelWidth(), 393 * 2);
        const double pageGrey = dark ? 0.06 : 1.0;
        // Ink in the bar, in the answer rows and on the composer card; the page colour between.
        const auto answer = list().convertRectTo(list().rectForRowAt({0, 2}), nullptr);
        // The bar's row sits under the status area, at the bottom of the bar.
        const UIKit::CGFloat barY = page().topBarView()->frame().maxY() - 26;
        EXPECT_GT(pixelsAwayFrom(*image, UIKit::CGRect{0, 2 * barY - 20, 786, 40}, pageGrey), 100);
        EXPECT_GT(
            pixelsAwayFrom(*image, UIKit::CGRect{0, 2 * answer.minY(), 786, 2 * answer.height()}, pageGrey),
            200);
        EXPECT_EQ(image->pixelColor(10, 2 * 400).red, image->pixelColor(10, 2 * 420).red);
    }
    screen->toggleSidebar();
    settle(std::chrono::milliseconds(600));
    ASSERT_TRUE(screen->isSiderOpen());
    for (const bool dark : {false, true}) {
        const auto image = snapshot("sidebar", dark);
        // The listed conversation's title is drawn in the sidebar; the conversation is dimmed.
        EXPECT_GT(pixelsAwayFrom(*image, UIKit::CGRect{0, 0, 2 * 300, 2 * 400}, dark ? 0.16 : 1.0), 200);
        const auto dimmed = image->pixelColor(2 * 350, 2 * 400).red;
        EXPECT_LT(dimmed, dark ? 0.06 : 0.9);
    }
}

// The answer's display formula in the window, or null.
const UIKit::UIView* shownFormula(const UIKit::UIView& view) {
    if (dynamic_cast<const BlockLatexNode<ResponseMarkdownAdapter>*>(&view) && !view.isHidden()) return &view;
    for (const auto& sub : view.subviews())
        if (const auto* found = shownFormula(*sub)) return found;
    return nullptr;
}

// A display formula is drawn in the text colour of the appearance it shows in, drawn first in that
// appearance or after a switch.
TEST_F(ChatScreenSnapshot, DisplayFormulaTakesTheColourOfTheAppearanceItShowsIn) {
    useRecordedAnswer("a formula please", piecedAnswer({"The sum:\n\n$$\nT = \\sum_{i=1}^{n} t_i\n$$\n"}));
    showScreen();
    ASSERT_TRUE(sendAndWait("a formula please"));
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto image = snapshot("formula", dark);
        const auto* formula = shownFormula(*window);
        ASSERT_TRUE(formula) << "the answer shows no display formula";
        const auto area = formula->convertRectTo(formula->bounds(), nullptr);
        ASSERT_GT(area.height(), 20);
        // The formula's ink stands out from the page: light on dark, dark on light.
        int ink = 0;
        for (int y = static_cast<int>(2 * area.minY()); y < static_cast<int>(2 * area.maxY()); ++y)
            for (int x = static_cast<int>(2 * area.minX()); x < static_cast<int>(2 * area.maxX()); ++x)
                ink += dark ? image->pixelColor(x, y).red > 0.6 : image->pixelColor(x, y).red < 0.4;
        EXPECT_GT(ink, 100) << "the formula is drawn in the other appearance's colour";
    }
}

// The images of the inline formulas the shown text carries.
void inlineFormulaImages(const UIKit::UIView& view, std::vector<std::shared_ptr<const UIKit::UIImage>>& into) {
    if (const auto* text = dynamic_cast<const UIKit::UITextView*>(&view); text && !view.isHidden())
        for (const auto& run : text->attributedText().runs())
            if (run.attributes.attachment && run.attributes.attachment->image)
                into.push_back(run.attributes.attachment->image);
    for (const auto& sub : view.subviews()) inlineFormulaImages(*sub, into);
}

// How many pixels of the display formula's area are light (or dark) ink.
int displayFormulaInk(const UIKit::UIImage& image, const UIKit::UIView& formula, bool light) {
    const auto area = formula.convertRectTo(formula.bounds(), nullptr);
    int ink = 0;
    for (int y = static_cast<int>(2 * area.minY()); y < static_cast<int>(2 * area.maxY()); ++y)
        for (int x = static_cast<int>(2 * area.minX()); x < static_cast<int>(2 * area.maxX()); ++x)
            ink += light ? image.pixelColor(x, y).red > 0.6 : image.pixelColor(x, y).red < 0.4;
    return ink;
}

// How many opaque pixels of the inline formulas are light (or dark) ink.
int inlineFormulaInk(const UIKit::UIView& window, bool light) {
    std::vector<std::shared_ptr<const UIKit::UIImage>> images;
    inlineFormulaImages(window, images);
    int ink = 0;
    for (const auto& image : images)
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                const auto c = image->pixelColor(x, y);
                if (c.alpha > 0.5) ink += light ? c.red > 0.6 : c.red < 0.4;
            }
    return ink;
}

// Both kinds of formula take the text colour of the appearance chosen in the settings: the app
// starting in dark before the answer comes, and after switches.
TEST_F(ChatScreenSnapshot, FormulasTakeTheColourOfTheChosenAppearance) {
    useRecordedAnswer("speed please",
                      piecedAnswer({"The average speed is \\(v = \\frac{d}{t}\\), and over the whole trip\n\n"
                                    "$$\nT = \\sum_{i=1}^{n} t_i\n$$\n"}));
    // What the scene does when the appearance setting changes.
    const auto choose = [&](VTColorTheme theme) {
        VTColorThemeStore::current().setAppColorScheme(theme);
        applyColorTheme(*window, theme);
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        layout();
    };
    choose(VTColorTheme::dark);
    showScreen();
    ASSERT_TRUE(sendAndWait("speed please"));
    for (const auto theme : {VTColorTheme::dark, VTColorTheme::light, VTColorTheme::dark}) {
        const bool dark = theme == VTColorTheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        choose(theme);
        const auto image = Render::Snapshot::ofView(*window, 2, UIKit::CGColor{0, 0, 0, 1});
        const auto* formula = shownFormula(*window);
        ASSERT_TRUE(formula) << "the answer shows no display formula";
        EXPECT_GT(displayFormulaInk(*image, *formula, dark), 100);
        EXPECT_GT(inlineFormulaInk(*window, dark), 20);
        EXPECT_EQ(inlineFormulaInk(*window, !dark), 0) << "ink of the other appearance";
    }
}

}  // namespace ChatScreenSnapshotTests
