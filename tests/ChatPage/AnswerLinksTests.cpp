// Links in a streamed answer, tapped where their text is drawn, through the window's hit testing:
// which open the in-app browser and which stay plain text.
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/VTSFViewController.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace AnswerLinksTests {

using AnswerText = PlainTextNodeView<ResponseMarkdownAdapter>;

class AnswerLinks : public ChatScreenFixture {
  protected:
    // The answer's text view that shows `piece`, and the piece's middle in window coordinates.
    std::optional<std::pair<std::shared_ptr<AnswerText>, UIKit::CGPoint>> whereShown(
        const std::string& piece) {
        window->layoutIfNeeded();
        for (const auto& view : shownViews<AnswerText>()) {
            const auto& text = view->attributedText();
            const auto found = text.string().find(piece);
            if (found == std::string::npos) continue;
            const auto at = text.utf16Offset(found + piece.size() / 2);
            const auto r = view->layoutManager().boundingRectForCharacterRange({at, 1});
            const auto inset = view->textContainerInset();
            return std::pair{view,
                             view->convertPointTo({r.midX() + inset.left, r.midY() + inset.top}, nullptr)};
        }
        return std::nullopt;
    }
    void tapAt(UIKit::CGPoint point) {
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
        settle(std::chrono::milliseconds(30));
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + 0.08);
        touchTime += 1;
        settle(std::chrono::milliseconds(50));
    }
};

TEST_F(AnswerLinks, ALinkWithoutASchemeOpensAsItsRepairedWebAddress) {
    useRecordedAnswer(
        "links please",
        "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
        "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"Read [the "
        "site](example.com/page), "
        "[the full one](https://example.com/full), [a mail](someone@example.com) and [the "
        "app](vtrl://settings).\"}]}}}"
        "\n\n"
        "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\nevent: finish\ndata: {}\n\n");
    showScreen();
    ASSERT_TRUE(sendAndWait("links please"));

    const struct {
        const char* shown;   // what the answer shows where the link is
        const char* opened;  // the address the browser shows; none when the text stays plain
    } rows[] = {
        {"the site", "https:example.com/page"},
        {"the full one", "https://example.com/full"},
        {"someone@example.com", nullptr},  // repaired into mail: not a web address
        {"vtrl://settings", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        const auto where = whereShown(row.shown);
        ASSERT_TRUE(where) << "the answer does not show it";
        const auto& text = where->first->attributedText();
        const auto at = text.utf16Offset(text.string().find(row.shown));
        EXPECT_EQ(text.attributesAt(at).link.has_value(), row.opened != nullptr);
        tapAt(where->second);
        const auto browser =
            std::dynamic_pointer_cast<VTSFViewController>(navigation->presentedViewController());
        if (!row.opened) {
            EXPECT_FALSE(browser);
            continue;
        }
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->url(), row.opened);
        navigation->dismiss(false);
        settle();
    }
}

}  // namespace AnswerLinksTests
