/*
 * Checks how a message becomes plain text and how the selection page shows it. The first tests
 * call MessageText directly, with a cache of parsed documents that the caller owns and passes in;
 * the modes that keep the markdown leave it empty, while the one that strips the syntax looks
 * there before it parses. The page tests build the controller from a message and such a cache,
 * first under different remote settings, then presented in a window, drawn in light and dark and
 * closed by touch.
 */
#include "src/MarkdownToText/MessageText.hpp"
#include "src/Pages/Session/SessionMessage/SessionMessageTextSelectView/SessionMessageTextSelectViewController.hpp"
#include "tests/ChatPage/ChatPageFixture.hpp"
#include "tests/ChatPage/MessageBuilders.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UINavigationController.hpp"

namespace TextSelectionTests {

using ChatPageBuilders::message;
using ChatPageBuilders::request;
using ChatPageBuilders::response;
using ChatPageBuilders::think;
using MessageText::Mode;
using Role = AppModels::MessageRole;

// The fragments are joined by one newline before the trim, so the two leading spaces and the
// closing newlines go, while the spaces on either side of the join stay.
TEST(MessageText, UserPromptsJoinFragmentsAndTrimOnlyTheEnds) {
    MessageText::DocumentCache cache;
    const auto m = message(1, Role::user, {request("  first part "), request(" second **part**\n\n")});
    // A prompt reads the same in each mode: its asterisks stay even where markdown syntax is to be
    // removed.
    for (const auto mode : {Mode::raw, Mode::rawWithoutCitations, Mode::withoutMarkdownSyntax})
        EXPECT_EQ(MessageText::text(*m, mode, cache), "first part \n second **part**");
    EXPECT_TRUE(cache.empty()) << "prompts are never parsed";
}

TEST(MessageText, CitationMarkersGoAndTheirSpacesStay) {
    // A marker needs at least one digit and its closing bracket, otherwise it stays as written.
    // Only the marker itself goes: the spaces around it are left as two, and an outer pair of
    // brackets is left as "[]".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Lisbon [citation:1] is hilly.", "Lisbon  is hilly."},
        {"a[citation:12345]b[citation:7]", "ab"},
        {"[citation:] [citation:x] [citation:2", "[citation:] [citation:x] [citation:2"},
        {"[[citation:3]]", "[]"},
        {"no markers", "no markers"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(MessageText::removingCitationMarkers(in), out) << in;
    MessageText::DocumentCache cache;
    const auto m = message(2, Role::assistant,
                           {think("reasoning"), response("\n# Title [citation:1]\n"), response("*b* ")});
    // The first answer's own trailing newline and the one that joins the fragments make the blank
    // line; the reasoning adds nothing, not even a newline.
    EXPECT_EQ(MessageText::text(*m, Mode::rawWithoutCitations, cache), "# Title \n\n*b*");
    EXPECT_EQ(MessageText::text(*m, Mode::raw, cache), "# Title [citation:1]\n\n*b*");
    EXPECT_TRUE(cache.empty());
}

TEST(MessageText, PlainTextUsesAndFillsTheSharedCache) {
    MessageText::DocumentCache cache;
    const auto m = message(2, Role::assistant,
                           {think("hidden thoughts"), response("**Bold** and [a link](https://x.test)")});
    const auto first = MessageText::text(*m, Mode::withoutMarkdownSyntax, cache);
    EXPECT_EQ(first.find("**"), std::string::npos);
    EXPECT_NE(first.find("Bold and a link"), std::string::npos) << first;
    EXPECT_EQ(first.find("hidden"), std::string::npos);
    // One entry for two fragments: only the answer was parsed, not the thinking.
    ASSERT_EQ(cache.size(), 1u);
    // An answer the page already parsed is taken from the cache, not parsed again.
    cache.erase(cache.begin());
    // The key is the fragment's markdown as written. The document under it differs on purpose, so
    // the result tells whether it came from the cache or from a new parse.
    cache.emplace("**Bold** and [a link](https://x.test)", Document::parsing("cached version"));
    EXPECT_EQ(MessageText::text(*m, Mode::withoutMarkdownSyntax, cache).find("cached version"), 0u);
    const auto empty = message(3, Role::assistant, {think("only thinking")});
    EXPECT_EQ(MessageText::text(*empty, Mode::withoutMarkdownSyntax, cache), "");
    EXPECT_EQ(MessageText::text(*empty, Mode::rawWithoutCitations, cache), "");
}

class SelectionPage : public ChatPageFixture {};

TEST_F(SelectionPage, ModeFromTheRemoteSettingAndTextTakenOnce) {
    // Only an explicit false keeps the markdown; a missing setting and a value that is not a
    // boolean both fall back to removing it.
    const std::vector<std::pair<std::string, SessionMessageTextSelectViewController::RenderingMode>> cases{
        {R"({})", SessionMessageTextSelectViewController::RenderingMode::plainTextWithoutMarkdownSyntax},
        {R"({"select_text_without_markdown_syntax":{"id":1,"value":"yes"}})",
         SessionMessageTextSelectViewController::RenderingMode::plainTextWithoutMarkdownSyntax},
        {R"({"select_text_without_markdown_syntax":{"id":1,"value":false}})",
         SessionMessageTextSelectViewController::RenderingMode::plainText},
    };
    const auto answer = message(2, Role::assistant, {response("## Heading [citation:4]\nText")});
    int version = 1;
    for (const auto& [settings, mode] : cases) {
        // The manager is shared, so without this reset a case could still see the value of the one
        // before.
        RemoteSettingsManager::shared().resetForTesting();
        applySettings(settings, version++);
        // A new cache for each case, so that the one entry counted below can only come from this
        // page.
        MessageText::DocumentCache cache;
        const auto page = SessionMessageTextSelectViewController::make(*answer, cache);
        EXPECT_EQ(page->renderingMode(), mode) << settings;
        const auto text = page->textView()->text();
        if (mode == SessionMessageTextSelectViewController::RenderingMode::plainText) {
            EXPECT_EQ(text, "## Heading \nText");
        } else {
            EXPECT_EQ(text.find("##"), std::string::npos) << text;
            EXPECT_EQ(cache.size(), 1u);
        }
    }
    // The temporary cache lives until the end of the whole expression, long enough for the page to
    // be made and its title compared.
    EXPECT_EQ(
        SessionMessageTextSelectViewController::make(*answer, *std::make_unique<MessageText::DocumentCache>())
            ->title,
        Foundation::localizedString("messageSelectText"));
}

TEST_F(SelectionPage, ScrollsFromTheTopAndCloses) {
    MessageText::DocumentCache cache;
    std::string longAnswer =
        "## Three days in Lisbon [citation:1]\n\n**Day one** starts in *Alfama*: walk up to the "
        "[castle](https://castle.example) early.\n\n1. Tram 28 before nine\n2. Lunch near the river\n\n"
        "- Comfortable shoes\n- A light jacket\n\n```python\nprint(\"Bom dia\")\n```\n\n";
    // Many paragraphs, because opening at the first line would prove little with a short text.
    for (int i = 1; i <= 40; ++i) longAnswer += "More notes, part " + std::to_string(i) + ".\n\n";
    const auto page = SessionMessageTextSelectViewController::make(
        *message(2, Role::assistant, {response(longAnswer)}), cache);
    const auto nav = std::make_shared<UIKit::UINavigationController>(page);
    root->present(nav, false);
    root->view()->layoutIfNeeded();
    EXPECT_FALSE(page->isFirstLayout());
    EXPECT_TRUE(page->textView()->isScrollEnabled());
    EXPECT_FALSE(page->textView()->isEditable());
    EXPECT_TRUE(page->textView()->isSelectable());
    EXPECT_DOUBLE_EQ(page->textView()->lineHeight(), 25);
    EXPECT_EQ(page->textView()->text().find("##"), std::string::npos);
    EXPECT_EQ(page->textView()->text().find("[citation"), std::string::npos);
    // The top of a scroll view lies above zero by its inset: with an inset of 50, the first line
    // is fully shown at -50.
    EXPECT_DOUBLE_EQ(page->textView()->contentOffset().y, -page->textView()->adjustedContentInset().top)
        << "opens at the first line";
    EXPECT_EQ(page->textView()->font()->pointSize(), 17);
    ASSERT_NE(page->closeView(), nullptr);
    for (const bool dark : {false, true}) {
        // Sized to the window, so that the fixed sample points below do not depend on the sheet's
        // size.
        page->view()->setFrame(window->bounds());
        const auto image = snapshot(*page->view(), "text-selection", dark);
        EXPECT_GT(inkPixels(*image, {32, 0, 400, 300}, dark), 200) << "text drawn";
        EXPECT_NEAR(image->pixelColor(780, 1600).red, dark ? 0.16 : 1.0, 0.02) << "page background";
    }
    // A finger on the bar's close button, through the window's hit testing.
    window->layoutIfNeeded();
    const auto& close = *page->closeView();
    // A null target converts to the window's coordinates, which the hit test and the touches use.
    const auto at = close.convertPointTo({close.bounds().size.width / 2, close.bounds().size.height / 2}, nullptr);
    const auto hit = window->hitTest(at, nullptr);
    ASSERT_TRUE(hit && hit->isDescendant(close)) << "the close button is not under the finger";
    window->sendTouch(1, UIKit::UITouchPhase::began, at, 1);
    window->sendTouch(1, UIKit::UITouchPhase::ended, at, 1.05);
    // Lets the closing animation run out before the check.
    UIKit::UIAnimationClock::advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The check above does not end the test when it fails, so a page still up is taken down here.
    if (root->presentedViewController()) root->dismiss(false);
}

}  // namespace TextSelectionTests
