// Links and controls in a streamed answer, tapped where they are drawn, through the window's hit
// testing: which open the in-app browser or a sheet, and which stay plain text.
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolOpenFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SearchSummaryView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultListController.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/VTSFViewController.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace AnswerLinksTests {

using AnswerText = PlainTextNodeView<ResponseMarkdownAdapter>;

// Both lookups here and in the tests return points in window coordinates, which is what tapAt
// sends, so a tap goes through the window's hit testing and not straight to a view.
class AnswerLinks : public ChatScreenFixture {
  protected:
    // The answer's text view that shows `piece`, and the piece's middle in window coordinates.
    std::optional<std::pair<std::shared_ptr<AnswerText>, UIKit::CGPoint>> whereShown(
        const std::string& piece) {
        // Pending layout runs first; otherwise the glyph rectangles and view positions read below
        // could belong to an earlier layout.
        window->layoutIfNeeded();
        for (const auto& view : shownViews<AnswerText>()) {
            const auto& text = view->attributedText();
            // This is a byte offset of the first occurrence, so a piece must not also appear
            // earlier in the answer. The layout manager counts in UTF-16 units, hence the
            // conversion below. For "the site", 8 bytes, the middle is byte 4, the "s".
            const auto found = text.string().find(piece);
            if (found == std::string::npos) continue;
            const auto at = text.utf16Offset(found + piece.size() / 2);
            const auto r = view->layoutManager().boundingRectForCharacterRange({at, 1});
            // The glyph rectangle is relative to the text container, so the inset is added before
            // converting from the view to the window.
            const auto inset = view->textContainerInset();
            return std::pair{view,
                             view->convertPointTo({r.midX() + inset.left, r.midY() + inset.top}, nullptr)};
        }
        return std::nullopt;
    }
    // A recorded answer: the ready event, the whole answer with these fragments (a JSON list's
    // items), its end.
    static std::string answerWith(const std::string& fragments) {
        // The fragments are pasted between the brackets as they are, so a caller passes
        // comma-separated JSON objects, already escaped, without brackets of its own. The answer
        // arrives unfinished (WIP) and a later patch sets its status to FINISHED before the
        // closing event.
        return "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
               "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\","
               "\"status\":\"WIP\",\"fragments\":[" +
               fragments +
               "]}}}\n\n"
               "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\nevent: finish\ndata: {}\n\n";
    }
    // Sends a press and a release 0.08 s apart by their timestamps, with a short real wait between
    // them. The clock then moves on a full second, so the next tap begins 0.92 s after this one
    // ended and does not read as part of it.
    void tapAt(UIKit::CGPoint point) {
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
        settle(std::chrono::milliseconds(30));
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + 0.08);
        touchTime += 1;
        settle(std::chrono::milliseconds(50));
    }
};

TEST_F(AnswerLinks, ALinkWithoutASchemeOpensAsItsRepairedWebAddress) {
    // The four links cover a target without a scheme, a complete web address, a mail address and
    // the app's own scheme.
    useRecordedAnswer(
        "links please",
        answerWith(
            "{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"Read [the "
            "site](example.com/page), "
            "[the full one](https://example.com/full), [a mail](someone@example.com) and [the "
            "app](vtrl://settings).\"}"));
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
        // The attribute is checked at the piece's first character, while the tap lands on its
        // middle, so a link has to cover both.
        const auto at = text.utf16Offset(text.string().find(row.shown));
        EXPECT_EQ(text.attributesAt(at).link.has_value(), row.opened != nullptr);
        tapAt(where->second);
        // The cast gives null both when nothing is presented and when something other than the
        // browser is, so one pointer serves both kinds of row.
        const auto browser =
            std::dynamic_pointer_cast<VTSFViewController>(navigation->presentedViewController());
        if (!row.opened) {
            EXPECT_FALSE(browser);
            continue;
        }
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->url(), row.opened);
        // The browser has to go before the next row: left up, it would cover the answer and be
        // taken for the result of the next tap.
        navigation->dismiss(false);
        settle();
    }
}

// Inside an answer that searched and opened a page: a citation badge, a link, a reference badge, the
// sources button and the opened-pages row, each tapped where it is drawn. A row still opening or
// failed, and a badge whose reference the answer no longer holds, open nothing.
TEST_F(AnswerLinks, TapsInsideAnAnswerOpenWhatTheyShow) {
    using Badge = CitationMaker::ClickableAttachment;
    using OpenStatus = AppModels::Message::ToolOpenFragment::Status;
    useRecordedAnswer(
        "sources please",
        answerWith(
            "{\"id\":7,\"type\":\"SEARCH\",\"status\":\"FINISHED\",\"results\":["
            "{\"url\":\"https://one.example/a\",\"title\":\"One\",\"cite_index\":1},"
            "{\"url\":\"https://two.example/b\",\"title\":\"Two\",\"cite_index\":2}]},"
            "{\"id\":21,\"type\":\"TOOL_OPEN\",\"status\":\"FINISHED\",\"result\":"
            "{\"url\":\"https://open.example/page\",\"title\":\"Open\",\"cite_index\":3}},"
            "{\"id\":20,\"type\":\"RESPONSE\",\"content\":\"See [citation:2], [a link](https://example.com/x) "
            "and [reference:0] for more.\",\"references\":[{\"id\":21,\"type\":\"TOOL_OPEN\"}]}"));
    showScreen();
    ASSERT_TRUE(sendAndWait("sources please"));
    // The message is kept for the whole test: its fragments are changed in place further down, and
    // the screen is then compared with them.
    const auto answer = list().displayedMessages().back();
    ASSERT_EQ(answer->role, AppModels::MessageRole::assistant);
    ASSERT_TRUE(answer);

    const auto middleOf = [](const UIKit::UIView& view) {
        return view.convertPointTo({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
    };
    // Where the answer draws the first character that `wanted` picks, in window coordinates.
    const auto inText = [&](std::function<bool(const UIKit::NSAttributes&)> wanted) {
        // The search runs when the returned function is called, not when the table below is built,
        // so each point reflects the layout at the moment of its tap. The predicate is captured by
        // copy because the function outlives this call.
        return [this, wanted]() -> std::optional<UIKit::CGPoint> {
            window->layoutIfNeeded();
            for (const auto& view : shownViews<AnswerText>()) {
                const auto& text = view->attributedText();
                // The index serves both the attribute lookup and the character range, so no
                // conversion from byte offsets is needed as in whereShown.
                for (std::size_t i = 0; i < text.length(); ++i) {
                    if (!wanted(text.attributesAt(i))) continue;
                    const auto r = view->layoutManager().boundingRectForCharacterRange({i, 1});
                    const auto inset = view->textContainerInset();
                    return view->convertPointTo({r.midX() + inset.left, r.midY() + inset.top}, nullptr);
                }
            }
            return std::nullopt;
        };
    };
    // Citation and reference badges share one attachment type and differ in the variant it holds.
    // Text without such an attachment matches neither value of the flag, since the null check
    // comes first.
    const auto badge = [](bool reference) {
        return [reference](const UIKit::NSAttributes& a) {
            const auto b = std::dynamic_pointer_cast<Badge>(a.attachment);
            return b && std::holds_alternative<Badge::AttachmentType::Reference>(b->type.value) == reference;
        };
    };
    // The tap aims at the first subview, the row itself, and not at the middle of the content view
    // around it.
    const auto openRow = [&]() -> std::optional<UIKit::CGPoint> {
        window->layoutIfNeeded();
        const auto rows = shownViews<ToolOpenFragmentContentView>();
        if (rows.empty()) return std::nullopt;
        return middleOf(*rows.front()->subviews().front());
    };
    const auto sourcesButton = [&]() -> std::optional<UIKit::CGPoint> {
        window->layoutIfNeeded();
        const auto buttons = shownViews<SearchSummaryView>();
        if (buttons.empty()) return std::nullopt;
        return middleOf(*buttons.front());
    };
    const auto named = [](const std::string& name) {
        std::vector<RecordedTelemetry::Entry> found;
        for (auto& e : RecordedTelemetry::analyticsEvents())
            if (e.name == name) found.push_back(std::move(e));
        return found;
    };
    // A missing property and one that is not a string both come back as "<absent>", so a wrong
    // event fails a comparison with a readable value and does not throw.
    const auto textOf = [](const RecordedTelemetry::Entry& e, const std::string& key) {
        const auto it = e.properties.find(key);
        const auto* s = it == e.properties.end() ? nullptr : std::get_if<std::string>(&it->second);
        return s ? *s : std::string("<absent>");
    };
    const auto closePresented = [&] {
        if (!navigation->presentedViewController()) return;
        navigation->dismiss(false);
        settle();
    };

    const auto link = [](const UIKit::NSAttributes& a) { return a.link.has_value(); };
    // Each entry expects either a browser address or a sheet kind and leaves the other empty, and
    // the loop checks both, so a control that opens the wrong thing fails too.
    const struct {
        const char* name;
        std::function<std::optional<UIKit::CGPoint>()> where;
        std::string browser;   // the address the in-app browser shows; empty: no browser
        std::string listKind;  // the kind the sources sheet reports; empty: no sheet
    } taps[] = {
        {"the citation badge", inText(badge(false)), "https://two.example/b", ""},
        {"the link", inText(link), "https://example.com/x", ""},
        {"the reference badge", inText(badge(true)), "https://open.example/page", ""},
        {"the sources button", sourcesButton, "", "summary"},
        {"the opened-pages row", openRow, "", "merge_open"},
    };
    // Taken once before all five taps. The later check for exactly one more click therefore also
    // shows that the reference badge, which opens the same page as the row, does not count as a
    // click on the row.
    const auto clicks = named("tool_open_click").size();
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.name);
        const auto point = tap.where();
        ASSERT_TRUE(point) << "not shown";
        // Events pile up over the test, so each tap is judged by how far the count moved: by one
        // for a sheet, by none otherwise.
        const auto listed = named("search_list_expand").size();
        tapAt(*point);
        const auto browser = std::dynamic_pointer_cast<VTSFViewController>(navigation->presentedViewController());
        // No browser becomes an empty string, so this one comparison also fails when a browser
        // appears for an entry that expects a sheet.
        EXPECT_EQ(browser ? browser->url() : std::string(), tap.browser);
        const auto expanded = named("search_list_expand");
        if (tap.listKind.empty()) {
            EXPECT_EQ(expanded.size(), listed);
        } else {
            // This must stop the test on failure, because the next check reads the last element of
            // the list.
            ASSERT_EQ(expanded.size(), listed + 1);
            EXPECT_EQ(textOf(expanded.back(), "search_result_type"), tap.listKind);
            EXPECT_TRUE(navigation->presentedViewController());
        }
        closePresented();
    }
    const auto opened = named("tool_open_click");
    ASSERT_EQ(opened.size(), clicks + 1);
    EXPECT_EQ(textOf(opened.back(), "tool_open_status"), "finished");

    // The same row while its page is still opening, or after it failed, leads nowhere.
    AppModels::Message::ToolOpenFragment* open = nullptr;
    // A borrowed pointer into the answer's own fragment: writing through it changes the model the
    // list draws from, and it stays valid as long as the answer keeps that fragment.
    for (const auto& f : answer->fragments)
        if (const auto o = f.toolOpen()) open = o.get();
    ASSERT_TRUE(open);
    // The tests write to the fragment directly, outside any transaction, so the change is
    // announced by hand: the message is named with a content update and the transaction marked as
    // modified before it is committed.
    const auto redraw = [&] {
        auto t = AppModels::SessionTransactionModifier::make(current());
        t->updateMessage(answer, {AppModels::MessageUpdateType::content});
        t->hasModified = true;
        current()->commit(t);
        settle();
    };
    for (const auto status : {OpenStatus::wip, OpenStatus::failed}) {
        open->status = status;
        redraw();
        // The row is looked up again after each redraw, and it has to be found: a row that had
        // vanished would also open nothing, for the wrong reason.
        const auto point = openRow();
        ASSERT_TRUE(point);
        tapAt(*point);
        EXPECT_FALSE(navigation->presentedViewController());
        EXPECT_EQ(named("tool_open_click").size(), clicks + 1);
        // Does nothing when the checks hold. If a screen did open, closing it keeps the failure
        // from spreading to the next status.
        closePresented();
    }
    // The page is finished again before the badge is tried, so the missing reference is the one
    // thing that can stop it from opening.
    open->status = OpenStatus::finished;
    redraw();

    // A badge drawn before the answer lost its reference opens nothing and reports the bad index.
    const auto point = inText(badge(true))();
    ASSERT_TRUE(point);
    // No redraw follows, on purpose: the badge on screen still carries index 0 while the list it
    // points into is now empty.
    for (const auto& f : answer->fragments)
        if (const auto r = f.response()) r->references.clear();
    tapAt(*point);
    EXPECT_FALSE(navigation->presentedViewController());
    // Monitoring events share one name and are told apart by their event_name property. The
    // details are a JSON text, so the checks below look for pieces of it.
    std::vector<std::string> errors;
    for (const auto& entry : named("client_monitor"))
        if (textOf(entry, "event_name") == "reference_error") errors.push_back(textOf(entry, "extra_data"));
    // One error in the whole log also means that the earlier tap on the same badge, with its
    // reference in place, reported none. The fragment named is 20, the text that holds the badge,
    // not page 21.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"error_type\":\"error_index\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"fragment_id\":20"), std::string::npos) << errors[0];
}

// A run of opened pages lists the pages that were read, and only those: one still opening or
// failed beside a read one is left out, and a run with none read opens nothing.
TEST_F(AnswerLinks, ARunOfOpenedPagesListsOnlyThePagesRead) {
    using OpenStatus = AppModels::Message::ToolOpenFragment::Status;
    // The two opened pages stand next to each other with nothing between them, which is what makes
    // them one run.
    useRecordedAnswer(
        "pages please",
        answerWith(
            "{\"id\":21,\"type\":\"TOOL_OPEN\",\"status\":\"FINISHED\",\"result\":"
            "{\"url\":\"https://one.example/read\",\"title\":\"One\",\"cite_index\":1}},"
            "{\"id\":22,\"type\":\"TOOL_OPEN\",\"status\":\"FINISHED\",\"result\":"
            "{\"url\":\"https://two.example/read\",\"title\":\"Two\",\"cite_index\":2}},"
            "{\"id\":20,\"type\":\"RESPONSE\",\"content\":\"Both pages agree.\"}"));
    showScreen();
    ASSERT_TRUE(sendAndWait("pages please"));
    const auto answer = list().displayedMessages().back();
    // Kept in fragment order, so opens[0] is the page at one.example and opens[1] the one at
    // two.example. The size check below guards those two indexes.
    std::vector<AppModels::Message::ToolOpenFragment*> opens;
    for (const auto& f : answer->fragments)
        if (const auto o = f.toolOpen()) opens.push_back(o.get());
    ASSERT_EQ(opens.size(), 2u);
    const auto clicks = [] {
        std::vector<std::string> statuses;
        for (const auto& e : RecordedTelemetry::analyticsEvents())
            if (e.name == "tool_open_click")
                statuses.push_back(std::get<std::string>(e.properties.at("tool_open_status")));
        return statuses;
    };
    // The sheet may be presented inside a navigation controller, so that is unwrapped first. An
    // empty list can mean no sheet, another screen or a sheet without results, which is why the
    // case with nothing to list also checks that nothing is presented.
    const auto listed = [&]() -> std::vector<std::string> {
        auto shown = navigation->presentedViewController();
        if (auto nav = std::dynamic_pointer_cast<UIKit::UINavigationController>(shown))
            shown = nav->topViewController();
        const auto sheet = std::dynamic_pointer_cast<SearchResultListController>(shown);
        if (!sheet) return {};
        std::vector<std::string> urls;
        for (const auto& r : sheet->searchResults()) urls.push_back(r.url.absoluteString());
        return urls;
    };
    const struct {
        OpenStatus first, second;
        std::vector<std::string> listed;
    } cases[] = {
        {OpenStatus::finished, OpenStatus::finished, {"https://one.example/read", "https://two.example/read"}},
        {OpenStatus::finished, OpenStatus::wip, {"https://one.example/read"}},
        {OpenStatus::failed, OpenStatus::finished, {"https://two.example/read"}},
        {OpenStatus::wip, OpenStatus::failed, {}},
    };
    for (const auto& c : cases) {
        // The loop variable refers into the array, so the pointer difference is the case's index,
        // 0 to 3, shown with a failure.
        SCOPED_TRACE(std::to_string(&c - cases));
        // Both statuses are set before the commit, so the row is redrawn once with the pair and
        // not with a mix of two cases.
        opens[0]->status = c.first;
        opens[1]->status = c.second;
        auto t = AppModels::SessionTransactionModifier::make(current());
        t->updateMessage(answer, {AppModels::MessageUpdateType::content});
        t->hasModified = true;
        current()->commit(t);
        settle();
        window->layoutIfNeeded();
        const auto rows = shownViews<ToolOpenFragmentContentView>();
        ASSERT_EQ(rows.size(), 1u) << "one row for the run";
        const auto& row = *rows.front()->subviews().front();
        // Counted after the redraw and right before the tap, so the difference belongs to this tap
        // alone.
        const auto before = clicks().size();
        tapAt(row.convertPointTo({row.bounds().width() / 2, row.bounds().height() / 2}, nullptr));
        EXPECT_EQ(listed(), c.listed);
        const auto after = clicks();
        if (c.listed.empty()) {
            EXPECT_FALSE(navigation->presentedViewController());
            EXPECT_EQ(after.size(), before);
        } else {
            // One tap gives one click event even when two pages are listed, and its status is
            // "finished" also when the run's first page failed.
            ASSERT_EQ(after.size(), before + 1);
            EXPECT_EQ(after.back(), "finished");
        }
        if (navigation->presentedViewController()) {
            navigation->dismiss(false);
            settle();
        }
    }
}

// The switch over a diagram, tapped where it is drawn, shows the diagram's code and then the
// diagram again; the choice is the message's, so the row drawn again keeps it.
TEST_F(AnswerLinks, TheDiagramsSwitchShowsItsCodeAndTheDiagramAgain) {
    using Diagram = MermaidView<ResponseMarkdownAdapter>;
    // The doubled backslashes leave \n in the JSON text, and parsing that gives real line breaks.
    // Without them the fence would not start on its own line and no diagram would be made.
    useRecordedAnswer(
        "a diagram please",
        answerWith(
            "{\"id\":20,\"type\":\"RESPONSE\",\"content\":\"The steps:\\n\\n```mermaid\\n"
            "graph TD\\n  Ask --> Answer\\n```\\n\"}"));
    showScreen();
    ASSERT_TRUE(sendAndWait("a diagram please"));
    const auto answer = list().displayedMessages().back();
    // Looked up afresh on each call, because a redraw may put another view in place of the one
    // tapped. The checks after a tap then see what is on screen now.
    const auto diagram = [&]() -> std::shared_ptr<Diagram> {
        window->layoutIfNeeded();
        const auto shown = shownViews<Diagram>();
        return shown.empty() ? nullptr : shown.front();
    };
    ASSERT_TRUE(diagram());
    // Bring the diagram's banner into view.
    list().scrollToRow(*list().indexPath(answer), UIKit::UITableViewScrollPosition::top, false);
    settle();
    const auto tabs = [] {
        std::vector<std::string> shown;
        for (const auto& e : RecordedTelemetry::analyticsEvents())
            if (e.name == "mermaid_tab_change")
                shown.push_back(std::get<std::string>(e.properties.at("inline_mermaid_display")));
        return shown;
    };
    const auto before = tabs().size();
    // Code comes first because the answer starts out showing the diagram, so each of the two taps
    // has to change something.
    for (const bool code : {true, false}) {
        SCOPED_TRACE(code ? "code" : "diagram");
        const auto view = diagram();
        ASSERT_TRUE(view);
        auto& toggle = view->mermaidSwitch();
        const auto bounds = toggle.bounds();
        // The switch's right half is the code, its left half the diagram.
        const double x = code ? bounds.width() * 3 / 4 : bounds.width() / 4;
        tapAt(toggle.convertPointTo({x, bounds.height() / 2}, nullptr));
        ASSERT_TRUE(diagram());
        EXPECT_EQ(diagram()->isCode(), code);
        EXPECT_EQ(diagram()->textView().isHidden(), !code);
        // The choice is stored with the message under the diagram's id, 0 for the only one here:
        // present after the first tap, gone after the second.
        EXPECT_EQ(answer->clientStatus.codeMermaidIds.contains(0), code);
        const auto reported = tabs();
        // Each tap reports one change, so the count is one above the start after the code half and
        // two above after the diagram half.
        ASSERT_EQ(reported.size(), before + (code ? 1 : 2));
        EXPECT_EQ(reported.back(), code ? "code" : "image");
    }
}

}  // namespace AnswerLinksTests
