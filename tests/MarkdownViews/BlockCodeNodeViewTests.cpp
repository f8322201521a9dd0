/*
 * Checks the code block view in its answer and reasoning variants. Code reaches the view either
 * through load() with a parsed block or straight through update() with text, language and a flag;
 * the tests then read the banner, the copy button and the highlighted text view. The highlight
 * counter shows whether work was repeated or skipped. Whether copying is allowed also depends on
 * the message held by the shared context, so some tests change its status or drop it before
 * loading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/uikit/UIPasteboard.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace BlockCodeNodeViewTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Code = BlockCodeNodeView<ResponseMarkdownAdapter>;
using ThinkingCode = BlockCodeNodeView<ThinkingMarkdownAdapter>;

namespace {

// Adds loading from markdown source to the common setting, and keeps each parsed document for as
// long as the test runs.
class BlockCodeNodeViewTest : public MarkdownViewTest {
  protected:
    // Loads the only block of a document into the view.
    template <class View>
    void loadBlock(View& view, const std::string& markdown) {
        // The view is handed a node inside the document, so the document is stored before the
        // load. It also lets a test load the very same node again through documents.back().
        documents.push_back(std::make_shared<Document>(parse(markdown)));
        view.load(*documents.back()->childAt(0), *documentContext);
    }
    std::vector<std::shared_ptr<Document>> documents;
};

// Gives the colour of the first place where the piece occurs, resolved for the given style
// whatever the screen shows. A missing piece fails the test without stopping it, and text without
// a colour counts as clear.
CGColor colourAt(const NSAttributedString& text, std::string_view piece, UIUserInterfaceStyle style) {
    const auto at = text.string().find(piece);
    EXPECT_NE(at, std::string::npos);
    // find() gives a byte offset while attributes are looked up by UTF-16 offset; the two part
    // ways after any character outside ASCII.
    const auto attributes = text.attributesAt(text.utf16Offset(at));
    UITraitCollection traits;
    traits.userInterfaceStyle = style;
    return attributes.foregroundColor.value_or(UIColor::clear()).cgColor(traits);
}

}  // namespace

TEST_F(BlockCodeNodeViewTest, ABlockWithoutLanguageShowsTextAndPlainCode) {
    const auto view = Code::make(context);
    loadBlock(*view, "```\nplain words\n```");
    // A fence without a language is labelled "text" instead of leaving the banner empty.
    EXPECT_EQ(view->bannerLabel().text(), "text");
    const auto& shown = view->textView().attributedText();
    EXPECT_EQ(shown.string(), "plain words");
    // Each run must carry the plain font and colour, so a single highlighted token would fail.
    for (const auto& run : shown.runs()) {
        EXPECT_EQ(run.attributes.foregroundColor, ResponseMarkdownAdapter::config().blockCodeColor);
        EXPECT_EQ(run.attributes.font, ResponseMarkdownAdapter::config().blockCodeFont);
    }
}

TEST_F(BlockCodeNodeViewTest, HighlightsOnlyWhenTheCodeOrTheLanguageChanges) {
    const auto view = Code::make(context);
    view->update("x = 1\n\n", "python", true);
    EXPECT_EQ(view->textView().code(), "x = 1\n");  // one trailing line break dropped
    EXPECT_EQ(view->textView().highlightCount(), 1);
    // The same text and language again must cost nothing, as happens when a streamed answer is
    // refreshed.
    view->update("x = 1\n\n", "python", true);
    EXPECT_EQ(view->textView().highlightCount(), 1);
    view->update("x = 1\n", "python", true);
    EXPECT_EQ(view->textView().highlightCount(), 2);  // only one line break is dropped: "x = 1"
    // The text is unchanged here, so the language alone forces the third run.
    view->update("x = 1\n", "rust", true);
    EXPECT_EQ(view->textView().highlightCount(), 3);
    EXPECT_EQ(view->bannerLabel().text(), "rust");
    // This has no line break to drop, yet it shows the same "x = 1" as the call before. What
    // counts is the text after the drop, not the raw argument.
    view->update("x = 1", "rust", true);
    EXPECT_EQ(view->textView().highlightCount(), 3);

    // Reloading the same node of a streamed document does nothing at all.
    loadBlock(*view, "```go\nfunc main() {}\n```");
    const int count = view->textView().highlightCount();
    view->load(*documents.back()->childAt(0), *documentContext);
    EXPECT_EQ(view->textView().highlightCount(), count);
}

TEST_F(BlockCodeNodeViewTest, CopyFollowsTheMessageAndTheClosingFence) {
    // The context holds this same message object, so changing it here is enough for the view to
    // see it.
    answer->status = AppModels::MessageStatus::wip;
    const auto view = Code::make(context);
    loadBlock(*view, "```js\nlet a = 1;\n");  // fence still open
    EXPECT_FALSE(view->copyButton().isEnabled());
    EXPECT_DOUBLE_EQ(view->copyButton().alpha(), 0.4);
    // The message is still in progress, but the closing fence proves this block complete, so
    // copying is allowed.
    loadBlock(*view, "```js\nlet a = 1;\n```");
    EXPECT_TRUE(view->copyButton().isEnabled());
    EXPECT_DOUBLE_EQ(view->copyButton().alpha(), 1);

    answer->status = AppModels::MessageStatus::finished;
    // The reverse case: the fence is open but the message has ended, so no more code can come.
    // Only an open fence in an unfinished message disables the button.
    loadBlock(*view, "```js\nlet a = 2;\n");
    EXPECT_TRUE(view->copyButton().isEnabled());
}

TEST_F(BlockCodeNodeViewTest, CopiesTheCodeAsShown) {
    const auto view = Code::make(context);
    // Spaces, tabs and the line break around the code are left out of the copy: the seven-odd
    // blanks here vanish and "int main() {}" remains.
    view->update(" \t  int main() {}\t \n", "c", true);
    // The handler must be set before the next line calls it.
    ASSERT_TRUE(view->copyButton().onTap());
    view->copyButton().onTap()();
    EXPECT_EQ(UIPasteboard::general().string(), std::optional<std::string>("int main() {}"));
}

TEST_F(BlockCodeNodeViewTest, AMessageThatIsGoneOrAnotherNodeLeavesTheViewAsItWas) {
    const auto view = Code::make(context);
    // The block is a paragraph, not code, so load() must take nothing from it.
    loadBlock(*view, "paragraph");
    EXPECT_FALSE(view->lastCode());
    // Drops the test's own reference to the message. The test counts on this ending the message's
    // life, after which even a proper code block is not taken over.
    answer.reset();
    loadBlock(*view, "```\ncode\n```");
    EXPECT_FALSE(view->lastCode());
}

TEST_F(BlockCodeNodeViewTest, HighlightsAgainInTheOtherThemeWhenTheAppearanceSwitches) {
    const auto view = Code::make(context);
    view->update("def f():\n    return 1", "python", true);
    const CGColor light = colourAt(view->textView().attributedText(), "def", UIUserInterfaceStyle::light);
    // Searching for "f(" finds the function's name at offset 4 of "def f():", not the last letter
    // of "def", which a space follows.
    const CGColor plain = colourAt(view->textView().attributedText(), "f(", UIUserInterfaceStyle::light);
    // Shows that highlighting took place at all; otherwise the comparison of themes below would
    // say little.
    EXPECT_NE(light, plain);
    setStyle(UIUserInterfaceStyle::dark);
    view->textView().themeDidChange();
    // One run from update() and one for the new appearance.
    EXPECT_EQ(view->textView().highlightCount(), 2);
    const CGColor dark = colourAt(view->textView().attributedText(), "def", UIUserInterfaceStyle::dark);
    EXPECT_NE(light, dark);
}

TEST_F(BlockCodeNodeViewTest, AnUnknownLanguageShowsPlainCode) {
    const auto view = Code::make(context);
    // The language name is still shown as given; only the colouring falls back to plain.
    view->update("SELECT 1 FROM nowhere", "no-such-language", true);
    for (const auto& run : view->textView().attributedText().runs())
        EXPECT_EQ(run.attributes.foregroundColor, ResponseMarkdownAdapter::config().blockCodeColor);
    EXPECT_EQ(view->bannerLabel().text(), "no-such-language");
}

TEST_F(BlockCodeNodeViewTest, TheBannerAndTheCodeMargins) {
    const auto view = Code::make(context);
    view->update("a\nb", "text", true);
    const CGSize size = layOut(*view, 360);
    // Banner: 3 + (6 + 22 + 6) + 3 = 40, then the 1-point divider, then 9 above the code.
    EXPECT_DOUBLE_EQ(view->bannerView().frame().size.height, 40);
    // The 40 points of banner and 1 of divider make 41, so the code starts at 50.
    EXPECT_DOUBLE_EQ(frameIn(view->textView(), *view).origin.y, 41 + 9);
    EXPECT_DOUBLE_EQ(frameIn(view->textView(), *view).origin.x, 14);
    // The block ends 12 points below the code.
    EXPECT_DOUBLE_EQ(size.height, frameIn(view->textView(), *view).maxY() + 12);
    EXPECT_EQ(view->backgroundColor(), Palette::codeBlockBackground());

    // Reasoning text: the code alone, 9 points from the top.
    const auto thinking = ThinkingCode::make(context);
    thinking->update("a", "text", true);
    layOut(*thinking, 360);
    EXPECT_DOUBLE_EQ(frameIn(thinking->textView(), *thinking).origin.y, 9);
    // The text view sits directly in the block and is its only child, so the reasoning variant has
    // no banner or divider, not even a hidden one.
    EXPECT_EQ(thinking->textView().superview().get(), thinking.get());
    EXPECT_EQ(thinking->subviews().size(), 1u);

    // Right to left: the copy button is on the left of the label.
    UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    // The view is made after the direction changed, so it is built for right to left. TearDown()
    // restores the shared direction.
    const auto rtl = Code::make(context);
    rtl->update("a", "text", true);
    layOut(*rtl, 360);
    EXPECT_LT(frameIn(rtl->copyButton(), *rtl).maxX(), frameIn(rtl->bannerLabel(), *rtl).minX());
}

// A long indented line wraps under its own first letter; a line at the margin wraps at the margin.
TEST_F(BlockCodeNodeViewTest, AWrappedLineGoesOnAtItsOwnIndentation) {
    const auto view = Code::make(context);
    loadBlock(*view,
              "```python\ndef f(values):\n        return sorted(values, key=lambda item: item.time)[0]\n"
              "zzz = [aaaa, bbbb, cccc, dddd, eeee, ffff, gggg, hhhh, iiii, jjjj, kkkk]\n```");
    // Narrow enough that both long lines of the sample must wrap.
    layOut(*view, 300);
    auto& text = view->textView();
    const auto lines = text.layoutManager().lineFragmentUsedRects();
    const auto ranges = text.layoutManager().lineCharacterRanges();
    // Both lists are read with the same index below, so they must describe the same lines.
    ASSERT_EQ(lines.size(), ranges.size());
    const std::string& shown = text.attributedText().string();
    // The lines that begin inside a source line, after the one that begins it.
    const auto startsSourceLine = [&](std::size_t k) {
        // Line ranges count UTF-16 units while the string is indexed by bytes, hence the
        // conversion. A line opens a source line when it is at the very start or follows a line
        // break.
        const std::size_t at = text.attributedText().byteOffset(ranges[k].location);
        return at == 0 || shown[at - 1] == '\n';
    };
    int continued = 0;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (startsSourceLine(k)) continue;
        ++continued;
        const std::size_t at = text.attributedText().byteOffset(ranges[k].location);
        // rfind() with a position looks backwards from it. In the wrapped part of the return line,
        // "return" lies behind and "zzz" does not; in the wrapped part of the last line both lie
        // behind, so the result is false.
        const bool inReturnLine = shown.rfind("return", at) != std::string::npos &&
                                  shown.rfind("zzz", at) == std::string::npos;
        if (inReturnLine)
            EXPECT_GT(lines[k].minX(), 40) << "a wrapped line of the indented return starts at the margin";
        else
            EXPECT_LT(lines[k].minX(), 1) << "a wrapped line of an unindented line is indented";
    }
    // Without this the loop could pass having checked no line at all.
    EXPECT_GE(continued, 2) << "nothing wrapped at this width";
}

}  // namespace BlockCodeNodeViewTests
