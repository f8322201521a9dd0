/*
 * Draws sample answers, source lists and a prompt in light and dark style and writes the images as
 * PNG files. No stored picture is compared: the tests check sizes, the amount of ink and that the
 * page colour follows the style. Messages from fixtures() go through snapshot(), which measures
 * the fragment list, sizes a page around it and draws that page. Source lists go through
 * searchResultPage(), which draws a whole window instead. In both paths the style is set before
 * the views are built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentFragmentsView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/RequestFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfigHideIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfigShowIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewController.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "tests/MessageList/FragmentTestSupport.hpp"
#include "tests/support/TestPaths.hpp"

namespace FragmentSnapshotTests {

using namespace FragmentTest;
using Status = Message::SearchStatus;
using OpenStatus = Message::ToolOpenFragment::Status;
using FindStatus = Message::ToolFindFragment::Status;
using UIKit::UIUserInterfaceStyle;

namespace {

// The address is derived from the host alone, so two sites with the same host would share one
// address. The host doubles as the site name.
Message::SearchResult site(const std::string& host, const std::string& title, const std::string& snippet,
                           std::int64_t cite) {
    auto r = result("https://" + host + "/article", title, snippet, cite);
    r.siteName = host;
    r.publishedAt = 1'700'000'000;
    return r;
}

// The citation numbers run from 1 in list order, so sources()[1] is the one that an answer cites
// as [citation:2]. Keep the two in step when adding a source, as the answers in fixtures() refer
// to both.
std::vector<Message::SearchResult> sources() {
    return {site("news.example", "Water boils at lower temperatures at altitude",
                 "Air pressure falls with height, and with it the boiling point of water.", 1),
            site("science.example", "The physics of boiling", "A short explanation of vapour pressure.", 2),
            site("kitchen.example", "Cooking pasta in the mountains", "Why it takes longer up there.", 3)};
}

// The name is used as the stem of the image file and as the label of a failed check, so it has to
// be unique and valid in a file name. The shared pointer keeps the message alive while its views
// are drawn.
struct Fixture {
    const char* name;
    std::shared_ptr<Message> message;
};

// The order matters: TheFoldedGroupIsShorterThanTheUnfoldedOne takes entries 1 and 3 by position.
// Add new fixtures at the end.
std::vector<Fixture> fixtures() {
    std::vector<Fixture> all;

    // Streaming: thinking, then a search still running, the loading item at the end.
    auto running = answer({think(1, "The user asks about boiling points. I should look this up.", 2.0),
                           search(2, true, Status::wip, {}, {"boiling point altitude", "vapour pressure"})},
                          true);
    // The loading item has to be asked for here; the running search in the fragments is a separate
    // matter.
    running->clientStatus.showLoading = true;
    all.push_back({"group-running", running});

    // Settled: every tool kind finished, the answer with citations and its sources button, a tip.
    auto finished = answer({think(1, "Let me search for this.", 1.6),
                            search(2, true, Status::finished, sources(), {"boiling point altitude"}),
                            toolOpen(3, OpenStatus::finished, sources()[1]),
                            toolFind(4, FindStatus::finished, "vapour"),
                            think(5, "Now I can answer.", 1.9),
                            response(6, "Water boils at **100 °C** at sea level[citation:1] and at lower "
                                        "temperatures higher up[citation:2]."),
                            tip(7, std::nullopt, std::nullopt, "Answers can contain mistakes.")},
                           false);
    all.push_back({"group-finished", finished});

    // Failed tools in a stopped answer: the trailing group says thinking stopped.
    auto failed = answer({think(1, "Searching the web.", 0.4), search(2, true, Status::failed, {}, {"boiling"}),
                          toolOpen(3, OpenStatus::failed, site("down.example", "Unreachable page", "", 0)),
                          toolFind(4, FindStatus::noResult, "altitude"),
                          tip(5, true, "WARNING", "The search service did not answer.")},
                         false);
    // The tip before this closes the answer (its flag is true), so the tools still form the last
    // group that is not a tip. With a status other than streaming, that group shows the stopped
    // title even though the quasi status is still WIP.
    failed->status = AppModels::MessageStatus::interrupted;
    failed->quasiStatus = ServerModels::MessageStatus::WIP;
    all.push_back({"group-failed", failed});

    // The same settled answer with its group folded.
    auto folded = answer(finished->fragments, false);
    // Groups are folded by the id of their first fragment, here the thinking fragment with id 1.
    folded->clientStatus.foldGroups.insert(1);
    all.push_back({"group-folded", folded});

    // Thinking off: a plain search row, a link being read, the tips of each style.
    auto plain = answer({tip(1, std::nullopt, "UNKNOWN", "This model has no thinking mode."),
                         search(2, false, Status::finished, sources(), {"boiling point"}),
                         response(3, "Lower air pressure lowers the boiling point[citation:3]."),
                         readLink(4, Message::ReadLinkFragment::Status::wip)},
                        true, false);
    // This answer is streaming with thinking switched off, so its search has no group title above
    // it, and the read link shows because it is still in progress.
    all.push_back({"plain-search-read-link", plain});
    return all;
}

// How many pixels differ from the first one (the page colour).
int inkPixels(const UIKit::UIImage& image) {
    // The first pixel stands for the page colour, so the image needs at least one pixel and its
    // top left corner must be bare page. The 16-point margin in snapshot() provides that corner. A
    // pixel counts as soon as it differs at all, so smoothed glyph edges count too.
    const auto background = image.pixels().front();
    int n = 0;
    for (auto p : image.pixels()) n += p != background;
    return n;
}

class FragmentSnapshotTest : public FragmentViewTest {
  protected:
    // The folder may be left from an earlier run: create_directories accepts an existing one, and
    // files of the same name are written anew.
    void SetUp() override {
        FragmentViewTest::SetUp();
        folder = VtTest::binaryDir() / "snapshots" / "fragments";
        std::filesystem::create_directories(folder);
    }
    // For example "group-failed" in dark style becomes group-failed-dark.png. Without the suffix
    // the second style would overwrite the image of the first.
    std::string path(const std::string& name, UIUserInterfaceStyle style) const {
        return (folder / (name + (style == UIUserInterfaceStyle::dark ? "-dark.png" : "-light.png"))).string();
    }

    // Returns null when drawing failed, after recording the failure. EXPECT is used because the
    // ASSERT macros need a function returning void, so callers must check the result themselves.
    std::shared_ptr<const UIKit::UIImage> snapshot(const Fixture& fixture, UIUserInterfaceStyle style) {
        setStyle(style);
        constexpr UIKit::CGFloat width = 393, margin = 16;
        context->message = fixture.message;
        // A new list for each picture means that no reused view carries over state from the
        // previous fixture or style.
        auto list = std::make_shared<AgentFragmentsView>(viewMaker);
        std::vector<std::shared_ptr<UIKit::UIView>> elements;
        bool showsOwnLoading = false;
        list->update("session-1", true, fixture.message, fixture.message->fragments, responseMaker(), thinkMaker(),
                     elements, showsOwnLoading);
        // The height of 100 is provisional. The real one is set below, once the list has been
        // measured.
        const auto page = UIKit::UIView::make(UIKit::CGRect{0, 0, width, 100});
        page->setBackgroundColor(Palette::backgroundPrimary());
        page->addSubview(list);
        // The list is measured at 393 - 2 * 16 = 361 points. The page then takes the measured
        // height plus 32, so a list 200 points high gives a page of 232.
        const auto size = layOut(*list, width - 2 * margin);
        list->setFrame({margin, margin, width - 2 * margin, size.height});
        page->setFrame({0, 0, width, size.height + 2 * margin});
        // Both frames are final by now; laying out earlier would draw the list at the provisional
        // page size.
        page->layoutIfNeeded();
        auto image = Render::Snapshot::ofView(*page);
        EXPECT_TRUE(image);
        if (image) {
            EXPECT_TRUE(Render::Snapshot::writePNG(*image, path(fixture.name, style)));
        }
        return image;
    }

    std::filesystem::path folder;
};

}  // namespace

// The same size in both styles shows that a style changes colours and not the layout. The ink
// check catches a page that came out blank, and the first pixels must differ because the page
// background has a dark variant.
TEST_F(FragmentSnapshotTest, FixtureAnswersInLightAndDark) {
    for (const auto& fixture : fixtures()) {
        const auto light = snapshot(fixture, UIUserInterfaceStyle::light);
        const auto dark = snapshot(fixture, UIUserInterfaceStyle::dark);
        ASSERT_TRUE(light && dark) << fixture.name;
        EXPECT_EQ(light->size(), dark->size()) << fixture.name;
        EXPECT_GT(inkPixels(*light), 500) << fixture.name;
        EXPECT_NE(light->pixels().front(), dark->pixels().front()) << fixture.name;
    }
}

// Entries 1 and 3 hold the same fragments and differ in the fold. The gap must exceed 100 points,
// so a group that merely loses a little spacing does not pass: with 600 unfolded, the folded page
// must stay under 500.
TEST_F(FragmentSnapshotTest, TheFoldedGroupIsShorterThanTheUnfoldedOne) {
    const auto all = fixtures();
    const auto unfolded = snapshot(all[1], UIUserInterfaceStyle::light);
    const auto folded = snapshot(all[3], UIUserInterfaceStyle::light);
    ASSERT_TRUE(unfolded && folded);
    EXPECT_LT(folded->size().height, unfolded->size().height - 100);
}

// The configuration type decides whether the rows carry numbers. Like snapshot(), this returns
// null after a recorded failure.
template <class Config>
std::shared_ptr<const UIKit::UIImage> searchResultPage(const std::vector<Message::SearchResult>& results,
                                                       UIUserInterfaceStyle style, const std::string& path) {
    // Writing the style does not go through the fixture here, so the change is announced by hand
    // before the window and its page exist.
    UIKit::UIScreen::main().userInterfaceStyle = style;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    UIKit::UIWindow window(UIKit::UIScreen::main().bounds());
    auto page = SearchResultViewController<Config>::make("Sources", results, nullptr);
    window.setRootViewController(page);
    window.makeKeyAndVisible();
    // The window is laid out before the table, since the table gets its size from the page around
    // it.
    window.layoutIfNeeded();
    page->tableView()->layoutIfNeeded();
    auto image = Render::Snapshot::ofWindows({&window}, 0);
    EXPECT_TRUE(image);
    if (image) {
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, path));
    }
    return image;
}

// Adds two awkward rows to the three ordinary ones: one with hardly any data and one with texts
// too long for their lines.
TEST_F(FragmentSnapshotTest, SearchResultListInLightAndDark) {
    auto results = sources();
    auto noSnippet = site("bare.example", "", "", 4);  // no title: the address shows instead
    // site() stored an empty snippet, which is not the same as none. The reset makes the optional
    // truly absent, as it does for the date.
    noSnippet.snippet.reset();
    noSnippet.publishedAt.reset();
    results.push_back(noSnippet);
    auto longOne = site("a-very-long-site-name-that-does-not-fit-in-one-line.example",
                        "A title long enough to need more than two lines of the row, so that it is cut at the "
                        "end of the second line with an ellipsis",
                        "A snippet that also goes on and on, far longer than two lines of the row can hold, so "
                        "the end of it is cut off as well.",
                        5);
    longOne.siteIcon = Foundation::URL::fromString("https://127.0.0.1:1/icon.png");  // fails: placeholder
    results.push_back(longOne);
    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        // Both pages get the same results and style, so a difference in their pixels can come from
        // the configuration alone.
        const auto numbered = searchResultPage<SearchResultViewConfigShowIndex>(
            results, style, path("search-results-numbered", style));
        const auto plain =
            searchResultPage<SearchResultViewConfigHideIndex>(results, style, path("search-results", style));
        ASSERT_TRUE(numbered && plain);
        EXPECT_GT(inkPixels(*numbered), 5000);
        EXPECT_NE(numbered->pixels(), plain->pixels()) << "the badges";
    }
}

// The prompt of a user message: fixed 26-point lines however many there are.
TEST_F(FragmentSnapshotTest, APromptInLightAndDark) {
    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        setStyle(style);
        auto prompt = std::make_shared<RequestFragmentView>(17, 26);
        prompt->configure(Message::RequestFragment(1, "Why does water boil faster in the mountains?\nAnd pasta?"));
        // The large height limit leaves the width of 300 as the one constraint, so the prompt
        // reports its full height.
        const auto size = prompt->sizeThatFits({300, 10000});
        // The line break gives two lines and the first wraps once at 300 points, so three lines
        // make 3 * 26 = 78. The page below is then 78 + 32 = 110 points high.
        EXPECT_DOUBLE_EQ(size.height, 3 * 26) << "two lines of text, the first wrapped";
        const auto page = UIKit::UIView::make(UIKit::CGRect{0, 0, 332, size.height + 32});
        page->setBackgroundColor(Palette::backgroundPrimary());
        prompt->setFrame({16, 16, 300, size.height});
        page->addSubview(prompt);
        page->layoutIfNeeded();
        const auto image = Render::Snapshot::ofView(*page);
        ASSERT_TRUE(image);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, path("prompt", style)));
        EXPECT_GT(inkPixels(*image), 500);
    }
}

}  // namespace FragmentSnapshotTests
