/*
 * Checks how a plain text view answers taps and how it measures itself. Markdown is parsed,
 * flattened to attributed text and loaded into a view, and a tap goes straight to `onTap` at a
 * point taken from the view's own layout manager. The context's link and reference actions append
 * to two vectors, which the tests compare with the calls they expect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace PlainTextNodeViewTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Text = PlainTextNodeView<ResponseMarkdownAdapter>;
using Flatter = MarkupFlatter<ResponseMarkdownAdapter>;

namespace {

class PlainTextNodeViewTest : public MarkdownViewTest {
  protected:
    void SetUp() override {
        MarkdownViewTest::SetUp();
        context->openMarkdownLinkAction = [this](const Foundation::URL& url) {
            opened.push_back(url.absoluteString());
        };
        context->openReferenceAction = [this](const std::string& session, std::int64_t index,
                                              std::int64_t response) {
            references.push_back(session + " " + std::to_string(index) + " " + std::to_string(response));
        };
        // Adding 40 keeps the response number apart from the reference's index: reference 3
        // resolves to 43, so swapped arguments would show.
        documentContext->referenceDisplayResolver =
            [](std::int64_t n) -> std::optional<DocumentContext::ReferenceDisplay> {
            return DocumentContext::ReferenceDisplay{CitationMaker::Display::searchList(), 40 + n};
        };
    }
    // A view showing the text, laid out at a width.
    std::shared_ptr<Text> show(const NSAttributedString& text) {
        auto view = Text::make(context);
        view->loadText(text);
        layOut(*view, 320);
        return view;
    }
    // The centre of the first character of the piece's first occurrence, in a view already laid
    // out. `find` gives a byte offset while layout ranges count UTF-16 units, hence the
    // conversion. The piece must occur in the text.
    static CGPoint centreOf(Text& view, std::string_view piece) {
        const auto& text = view.attributedText();
        const auto at = text.utf16Offset(text.string().find(piece));
        const CGRect r = view.layoutManager().boundingRectForCharacterRange({at, 1});
        return {r.midX(), r.midY()};
    }
    std::vector<std::string> opened;
    std::vector<std::string> references;
};

}  // namespace

TEST_F(PlainTextNodeViewTest, ATapOnALinkOpensItAndATapBesideDoesNothing) {
    const auto view =
        show(Flatter::flattenWhole(parse("go to [the site](https://example.com/x) now"), *documentContext)[0]
                 .textValue());
    view->onTap(centreOf(*view, "site"));
    view->onTap(centreOf(*view, "now"));
    // A single entry covers both taps: the first opened the link, the second added nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/x"});
}

// Whoever built the text, a link the answer may not open is refused at the tap.
TEST_F(PlainTextNodeViewTest, ALinkOfAnotherSchemeIsNeverOpened) {
    NSAttributes attributes;
    attributes.font = ResponseMarkdownAdapter::config().bodyFont;
    // Built by hand, so neither the parser nor the flattener has a chance to drop the link first.
    NSAttributedString text("tap here please", attributes);
    NSAttributes link;
    link.link = "vtrl://account/delete";
    // Location 4, length 4 covers "here".
    text.addAttributes(link, {4, 4});
    const auto view = show(text);
    view->onTap(centreOf(*view, "here"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(PlainTextNodeViewTest, ATapOnAReferenceBadgeOpensTheReference) {
    const auto view =
        show(Flatter::flattenWhole(parse("see[reference:3] there"), *documentContext)[0].textValue());
    const auto& text = view->attributedText();
    // Stays 0 when no run carries an attachment; the tap then lands on the first character and the
    // expectation below fails.
    std::size_t badge = 0;
    for (const auto& run : text.runs())
        if (run.attributes.attachment) badge = run.range.location;
    const CGRect r = view->layoutManager().boundingRectForCharacterRange({badge, 1});
    view->onTap({r.midX(), r.midY()});
    EXPECT_EQ(references, std::vector<std::string>{"session-1 3 43"});
}

TEST_F(PlainTextNodeViewTest, MeasuresTheWidthItUsesAndWholePointHeights) {
    const auto view = show(Flatter::flattenWhole(parse("short"), *documentContext)[0].textValue());
    const CGSize fit = view->sizeThatFits({320, 0});
    EXPECT_LT(fit.width, 100);
    EXPECT_EQ(fit.height, ResponseMarkdownAdapter::config().bodyLineHeight);
    // The 400 letters offer no space to break at, so the lines must break inside the word and come
    // out nearly full.
    const auto longer =
        Flatter::flattenWhole(parse(std::string(400, 'w') + " end"), *documentContext)[0].textValue();
    auto other = Text::make(context);
    other->loadText(longer);
    // Measured without a layout pass before it, from the loaded text alone.
    const CGSize tall = other->sizeThatFits({320, 0});
    EXPECT_LE(tall.width, 320);
    EXPECT_GT(tall.width, 280);
    EXPECT_EQ(tall.height, std::ceil(tall.height));
    EXPECT_GT(tall.height, ResponseMarkdownAdapter::config().bodyLineHeight);
}

}  // namespace PlainTextNodeViewTests
