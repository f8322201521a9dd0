/*
 * Shows search results in a real window and checks the rows a user would see, with and without
 * number badges. A small page holder lays the list out at once and records the taps that reach its
 * callback. The tests cover numbering, fallback texts, the accessibility label, taps during and
 * after the page's life, and the icon of a reused row. The last test loads icons from a local
 * server and waits on the main actor until they are either refused or shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfigHideIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfigShowIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewController.hpp"
#include "tests/MessageList/FragmentTestSupport.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"
#include "tests/platform/uikit/OversizedImages.hpp"
#include "tools/local-service/Server.hpp"

namespace SearchResultListTests {

using namespace FragmentTest;

namespace {

// Keeps a list page on screen for one test. The callback captures this, so a Page must stay where
// it was built; a test that has to end it early holds it by pointer.
template <class Config>
struct Page {
    // The window is very tall because a table hands out cells only for visible rows, and the tests
    // ask for rows by index.
    explicit Page(std::vector<Message::SearchResult> results)
        : window(UIKit::CGRect{0, 0, 393, 2000}),
          page(SearchResultViewController<Config>::make("Sources", std::move(results),
                                                        [this](const Foundation::URL& url, UIKit::UIViewController& by) {
                                                            shown.push_back(url.absoluteString());
                                                            presenter = &by;
                                                        })) {
        window.setRootViewController(page);
        window.makeKeyAndVisible();
        // Lays out now, so the cells exist as soon as the constructor returns.
        window.layoutIfNeeded();
    }
    // Gives null when the row has no cell or the cell is of another class, so tests check the
    // result before using it.
    std::shared_ptr<SearchResultRowView> row(int i) {
        return std::dynamic_pointer_cast<SearchResultRowView>(page->tableView()->cellForRowAt({0, i}));
    }

    // Members are initialised in this order, so the list and pointer that the callback writes to
    // exist before the page is made.
    UIKit::UIWindow window;
    std::vector<std::string> shown;
    UIKit::UIViewController* presenter = nullptr;
    std::shared_ptr<SearchResultViewController<Config>> page;
};

}  // namespace

TEST(SearchResultList, NumberedRowsCountFromOneByPosition) {
    // The result carries citation number 7, yet its two rows must show 1 and 2.
    auto same = result("https://a.example/", "Same", "Same snippet", 7);
    Page<SearchResultViewConfigShowIndex> numbered({same, same, result("https://b.example/", "B")});
    ASSERT_EQ(numbered.page->tableView()->numberOfRowsInSection(0), 3) << "equal results are two rows";
    for (int i = 0; i < 3; ++i) {
        const auto row = numbered.row(i);
        ASSERT_TRUE(row && row->indexView()) << i;
        EXPECT_EQ(row->indexView()->indexLabel()->text(), std::to_string(i + 1)) << "not the citation number";
    }
    Page<SearchResultViewConfigHideIndex> plain({same, same});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(plain.row(i));
        EXPECT_FALSE(plain.row(i)->indexView()) << "no badge is ever made";
    }
    // With a shared identifier, a row made with a badge could be reused in a list that shows none.
    EXPECT_NE(SearchResultView<SearchResultViewConfigShowIndex>::reuseIdentifier(),
              SearchResultView<SearchResultViewConfigHideIndex>::reuseIdentifier());

    Page<SearchResultViewConfigShowIndex> empty({});
    EXPECT_EQ(empty.page->tableView()->numberOfRowsInSection(0), 0);
}

TEST(SearchResultList, RowTextsAndAccessibility) {
    auto full = result("https://news.example/a", "A title", "A snippet");
    full.siteName = "News";
    // This result has only an address, so each text of its row has to fall back or stay empty.
    auto bare = result("https://bare.example/page", "");
    Page<SearchResultViewConfigHideIndex> list({full, bare});

    const auto first = list.row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->siteView()->text(), "News");
    EXPECT_EQ(first->titleView()->text(), "A title");
    EXPECT_EQ(first->snippetView()->text(), "A snippet");
    EXPECT_FALSE(first->snippetView()->isHidden());
    EXPECT_EQ(first->dateView()->text(), "");
    // Title, site, date and snippet are joined by single spaces. The empty date leaves two spaces
    // between "News" and "A snippet".
    EXPECT_EQ(first->accessibilityLabel, "A title News  A snippet");
    EXPECT_TRUE(first->isAccessibilityElement);

    const auto second = list.row(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->siteView()->text(), "bare.example") << "the host without a site name";
    EXPECT_EQ(second->titleView()->text(), "https://bare.example/page") << "the address without a title";
    EXPECT_TRUE(second->snippetView()->isHidden());
    // The label uses the empty title itself, not the address shown in its place, hence the leading
    // space. The empty date and snippet leave the two at the end.
    EXPECT_EQ(second->accessibilityLabel, " bare.example  ");
    EXPECT_LT(second->frame().height(), first->frame().height()) << "the layout closes up without a snippet";
}

TEST(SearchResultList, TapsGoToTheCallbackWithThePage) {
    auto list = std::make_unique<Page<SearchResultViewConfigShowIndex>>(
        std::vector<Message::SearchResult>{result("https://a.example/x"), result("https://b.example/y")});
    auto row = list->row(1);
    ASSERT_TRUE(row);
    row->onTap();
    EXPECT_EQ(list->shown, std::vector<std::string>{"https://b.example/y"});
    EXPECT_EQ(list->presenter, list->page.get());

    // A tap that arrives after the page has gone does nothing.
    auto callback = row->tapCallback();
    // This frees the holder along with the vector the callback would write to, while the copied
    // callback and the row live on. The call below must therefore end before it reaches them.
    list.reset();
    callback(*Foundation::URL::fromString("https://c.example/"));
}

// Configures one row twice, as a table does when it reuses a cell. The second result has no icon,
// so the placeholder has to be back as soon as configure returns.
TEST(SearchResultList, AReusedRowDropsTheOldIcon) {
    SearchResultView<SearchResultViewConfigHideIndex> row;
    auto withIcon = result("https://a.example/");
    withIcon.siteIcon = Foundation::URL::fromString("https://127.0.0.1:1/a.png");
    row.configure(withIcon, nullptr);
    row.configure(result("https://b.example/"), nullptr);
    EXPECT_FALSE(row.siteIconView()->placeholder()->isHidden());
    EXPECT_FALSE(row.siteIconView()->imageView()->image());
}

// A site icon whose header claims billions of pixels keeps the row's placeholder, as any broken icon
// does, and the app lives on to show the next icon.
TEST(SearchResultList, AnIconClaimingAHugeSizeKeepsThePlaceholder) {
    // Declared first, so the folder is removed last, after the server and the log capture are
    // gone.
    TemporaryFolder data;
    Foundation::FileLocations::setApplicationDataDirectory(data.path());
    LocalService::Server icons;
    // The route owns a copy of the bytes, so callers may pass temporaries. The type is kept as a
    // bare pointer and has to be a string literal.
    const auto serve = [&](const std::string& path, const std::vector<std::uint8_t>& bytes, const char* type) {
        icons.route("GET", path, [body = std::string(bytes.begin(), bytes.end()), type](const LocalService::Request&) {
            return LocalService::Response::text(body, 200, type);
        });
    };
    // 65500 x 65500 is 4,290,250,000 pixels, about 17 GB at four bytes each, while each side still
    // fits the 16 bits a JPEG header has for it.
    serve("/huge.jpg", OversizedImages::jpeg(65500, 65500), "image/jpeg");
    serve("/huge.png", OversizedImages::png(65500, 65500), "image/png");
    // A valid 8 x 8 icon that shows loading still works beside the two refusals.
    serve("/fine.png", UIKit::UIImage::filled({8, 8}, UIKit::UIColor(1, 0, 0))->pngData(), "image/png");
    std::vector<Message::SearchResult> results;
    for (const char* path : {"/huge.jpg", "/huge.png", "/fine.png"}) {
        auto r = result(std::string("https://site.example") + path, path);
        r.siteIcon = Foundation::URL::fromString(icons.baseUrl() + path);
        results.push_back(std::move(r));
    }
    // Capturing starts before the page is made, since loading the icons may log as soon as the
    // rows are configured.
    Foundation::LogCapture log;
    {
        Page<SearchResultViewConfigHideIndex> list(std::move(results));
        // Each matching line adds one, so two refused icons give 2.
        const auto refusals = [&] {
            std::size_t n = 0;
            for (const auto& line : log.lines()) n += line.find("image refused") != std::string::npos;
            return n;
        };
        // Waits for all three outcomes. The refused icons leave no trace in their rows, so only
        // the log tells that they are done.
        ASSERT_TRUE(Concurrency::MainActor::runUntil([&] {
            return refusals() == 2 && list.row(2) && list.row(2)->siteIconView()->placeholder()->isHidden();
        })) << "the icons were not all loaded";
        // Runs what is still queued on the main actor, so a late change to the refused rows would
        // show in the checks below.
        Concurrency::MainActor::drain();
        for (int i = 0; i < 2; ++i) {
            const auto row = list.row(i);
            ASSERT_TRUE(row) << i;
            EXPECT_FALSE(row->siteIconView()->placeholder()->isHidden()) << i;
            EXPECT_FALSE(row->siteIconView()->imageView()->image()) << i;
        }
        const auto fine = list.row(2)->siteIconView()->imageView()->image();
        ASSERT_TRUE(fine);
        EXPECT_EQ(fine->pixelWidth(), 8);
    }
    // Restores the default only after the block above has ended and the page is gone.
    Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
}

}  // namespace SearchResultListTests
