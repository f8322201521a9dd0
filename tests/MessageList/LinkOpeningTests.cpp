/*
 * Checks what happens when a link in a chat is tapped: whether it opens in the in-app browser,
 * goes to the system or is refused, and what is reported about it. The link tests call the opener
 * with a real window and page, then read the presented sheet, the addresses handed to the
 * application and the telemetry. The dead-link tests run the checker against a local TLS server
 * and read the spans that reach the local conversation service. The application, the probe record
 * and the checker's address policy are shared by the whole process, so the fixture resets them
 * around each test. Spans arrive asynchronously, so tests wait for them before reading.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/net/IPAddress.hpp"
#include "platform/net/Session.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/MessageListLinkOpener.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/ProbedURLs.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/SearchURLChecker.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/VTSFViewController.hpp"
#include "src/Views/UIKit/Markdown/FixResult.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tools/local-service/ConversationService.hpp"

namespace LinkOpeningTests {

using Foundation::URL;
using Origin = ServerModels::Request::Span::SearchOrigin;

namespace {

// Text that does not parse is recorded as a failure, and about:blank stands in so that the test
// can go on without dereferencing an empty optional.
URL url(const std::string& text) {
    auto parsed = URL::fromString(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : *URL::fromString("about:blank");
}

}  // namespace

TEST(PublicAddress, LoopbackPrivateAndReservedAreNotPublic) {
    for (const char* address : {"127.0.0.1", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1", "169.254.1.1",
                                "100.64.0.1", "0.0.0.0", "224.0.0.1", "255.255.255.255", "::1", "::", "fe80::1",
                                "fe80::1%eth0", "fc00::1", "fd12::1", "::ffff:127.0.0.1", "::ffff:10.0.0.1", "ff02::1",
                                "localhost", "", "1.2.3"})
        EXPECT_FALSE(Net::isPublicAddress(address)) << address;
    for (const char* address : {"93.184.216.34", "8.8.8.8", "172.32.0.1", "100.128.0.1", "2606:4700::1111",
                                "::ffff:93.184.216.34"})
        EXPECT_TRUE(Net::isPublicAddress(address)) << address;
}

TEST(FixResult, RepairsLinksWithoutAScheme) {
    // A repair counts only if the application can open the resulting scheme, so the list has to be
    // set before the first fix.
    UIKit::UIApplication::shared().openableSchemes = {"http", "https", "mailto", "tel"};
    const auto mail = FixResult::fix(url("someone@example.com"));
    ASSERT_TRUE(mail && mail->openWithApplication());
    EXPECT_EQ(mail->openWithApplication()->url.absoluteString(), "mailto:someone@example.com");

    const auto web = FixResult::fix(url("example.com/a?b=1"));
    ASSERT_TRUE(web && web->openWithSafari());
    // The repair puts "https:" before the text as it stands, without adding slashes.
    EXPECT_EQ(web->openWithSafari()->url.absoluteString(), "https:example.com/a?b=1");

    EXPECT_FALSE(FixResult::fix(url("https://example.com"))) << "a link with a scheme is not repaired";
    EXPECT_FALSE(FixResult::fix(url("ftp://example.com")));
    // Asking mailFix directly keeps the web repair out of the answer.
    EXPECT_FALSE(FixResult::mailFix(url("not-an-address@example")));

    // The repairs yield https and mailto. With http alone openable, neither can be used, and fix
    // returns nothing for both.
    UIKit::UIApplication::shared().openableSchemes = {"http"};
    EXPECT_FALSE(FixResult::fix(url("example.com"))) << "nothing can open the repaired link";
    EXPECT_FALSE(FixResult::fix(url("someone@example.com")));
    // This test has no fixture to restore the shared application, so it does so itself.
    UIKit::UIApplication::shared().reset();
}

// A repeat returns false but moves the address to the newest place, so the entry dropped at the
// limit is the least recently recorded one, not the first ever added.
TEST(ProbedURLs, HoldsTheLastFiftyAndRenewsARepeat) {
    ProbedURLs record;
    EXPECT_TRUE(record.record(url("https://a.example/")));
    EXPECT_FALSE(record.record(url("https://a.example/")));
    // With a.example already held, these 49 addresses fill the record to exactly 50 without
    // dropping anything.
    for (int i = 0; i < 49; ++i) EXPECT_TRUE(record.record(url("https://n.example/" + std::to_string(i))));
    EXPECT_EQ(record.size(), 50u);
    EXPECT_FALSE(record.record(url("https://a.example/"))) << "still held, now the newest";
    EXPECT_TRUE(record.record(url("https://other.example/")));
    EXPECT_EQ(record.size(), 50u);
    // Renewing a.example left n.example/0 as the oldest, so other.example pushed it out and it is
    // new again. Recording it drops n.example/1 in turn, while a.example is still held.
    EXPECT_TRUE(record.record(url("https://n.example/0"))) << "the oldest was dropped";
    EXPECT_FALSE(record.record(url("https://a.example/")));
}

// Gives each test a logged-in account, a local service that collects spans, and a visible window
// whose root page can present the browser. Helpers read back what was presented and reported.
class LinkOpeningTest : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        RecordedTelemetry::clear();
        service = makeService();
        ProbedURLs::shared().resetForTesting();
        UIKit::UIApplication::shared().reset();
        // ftp and vtrl are openable by the system here, so when a test expects such a link to open
        // nowhere, the refusal is the opener's own and not due to an unsupported scheme.
        UIKit::UIApplication::shared().openableSchemes = {"http", "https", "mailto", "tel", "vtrl", "ftp"};
        scene = UIKit::UIWindowScene::make();
        window = std::make_shared<UIKit::UIWindow>(scene);
        page = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        context = AccountManager::shared().login(issuedUser("links"));
    }
    void TearDown() override {
        // Dismissing a search result's browser can send a span, so a sheet left open is closed
        // while the service and the account still exist.
        if (page->presentedViewController()) page->dismiss(false);
        // Tests replace this policy for the whole process, and one replacement captures its
        // fixture, so it must not outlive the test. Tests that set no policy rely on this default
        // of public addresses only.
        SearchURLChecker::addressPolicy() = [](std::string_view a) { return Net::isPublicAddress(a); };
        ProbedURLs::shared().resetForTesting();
        UIKit::UIApplication::shared().reset();
        service.reset();
        AccountFixture::TearDown();
    }

    // Null both when nothing is presented and when the presented controller is of another type.
    std::shared_ptr<VTSFViewController> browser() const {
        return std::dynamic_pointer_cast<VTSFViewController>(page->presentedViewController());
    }
    // The event's details are a JSON document held as text inside the telemetry entry, so they are
    // parsed a second time to reach the url. The result keeps the order in which the events were
    // recorded.
    static std::vector<std::string> monitorURLs(const std::string& event) {
        std::vector<std::string> urls;
        for (const auto& entry : eventsNamed("client_monitor")) {
            if (textOf(entry, "event_name") != event) continue;
            urls.push_back(std::string(boost::json::parse(textOf(entry, "extra_data")).at("url").as_string()));
        }
        return urls;
    }
    // The spans the service has received, by name.
    std::vector<boost::json::object> spans(const std::string& name) const {
        std::vector<boost::json::object> found;
        // Each body is one JSON record. The list covers everything received since the service was
        // made in SetUp, so counts grow over a test and are never restarted between its steps.
        for (const auto& body : service->spans()) {
            auto record = boost::json::parse(body).as_object();
            if (record.at("name").as_string() == name) found.push_back(record.at("attributes").as_object());
        }
        return found;
    }

    std::unique_ptr<LocalService::ConversationService> service;
    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> page;
    std::shared_ptr<AccountContext> context;
};

TEST_F(LinkOpeningTest, WhereEachLinkOpens) {
    enum class Where { browser, system, nowhere };
    // A row needs only the columns its outcome reads. Rows that open nowhere leave both addresses
    // null, and browser rows leave monitored null; a system row must give both, since monitored is
    // turned into a std::string, which cannot be made from null.
    const struct {
        const char* tapped;
        Where where;
        const char* opened;     // the address shown or handed to the system
        const char* monitored;  // what "application_open_url" names
    } rows[] = {
        {"https://example.com/a?q=secret", Where::browser, "https://example.com/a?q=secret", nullptr},
        {"http://intranet.example/x", Where::browser, "http://intranet.example/x", nullptr},
        // The scheme is compared as written: in upper case the page is the system's to show.
        {"HTTPS://Example.com/Path", Where::system, "HTTPS://Example.com/Path", "https://Example.com"},
        {"Http://example.com/", Where::system, "Http://example.com/", "http://example.com"},
        {"mailto:someone@example.com?subject=hi", Where::system, "mailto:someone@example.com?subject=hi", "mailto:"},
        {"tel:+15550100", Where::system, "tel:+15550100", "tel:"},
        {"someone@example.com", Where::system, "mailto:someone@example.com", "mailto:"},
        {"example.com/page", Where::browser, "https:example.com/page", nullptr},
        {"vtrl://settings", Where::nowhere, nullptr, nullptr},
        {"ftp://files.example/a", Where::nowhere, nullptr, nullptr},
        {"javascript:alert(1)", Where::nowhere, nullptr, nullptr},
        {"unknown-scheme:x", Where::nowhere, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tapped);
        RecordedTelemetry::clear();
        // Telemetry is cleared for each row, but the application's list of opened addresses keeps
        // growing, so a row is judged by how much the list grew.
        const auto before = UIKit::UIApplication::shared().openedURLs().size();
        const bool opened = MessageListLinkOpener::openURL(url(row.tapped), std::nullopt, nullptr, page);
        EXPECT_EQ(opened, row.where != Where::nowhere);
        const auto& handed = UIKit::UIApplication::shared().openedURLs();
        if (row.where == Where::browser) {
            ASSERT_TRUE(browser());
            EXPECT_EQ(browser()->url(), row.opened);
            EXPECT_EQ(browser()->modalPresentationStyle, UIKit::UIModalPresentationStyle::pageSheet);
            // The sheet has to go before the next row, or a link that should present nothing would
            // find this browser still there.
            page->dismiss(false);
        } else {
            EXPECT_FALSE(page->presentedViewController());
        }
        if (row.where == Where::system) {
            ASSERT_EQ(handed.size(), before + 1);
            EXPECT_EQ(handed.back(), row.opened);
            EXPECT_EQ(monitorURLs("application_open_url"), std::vector<std::string>{row.monitored});
        } else {
            EXPECT_EQ(handed.size(), before);
            EXPECT_TRUE(monitorURLs("application_open_url").empty());
        }
    }
}

TEST_F(LinkOpeningTest, NothingOpensWithoutAPresenterOrAnAccount) {
    // Both the given presenter and the chat page are null, so there is nothing to present the
    // browser on.
    EXPECT_FALSE(MessageListLinkOpener::openURL(url("https://example.com"), std::nullopt, nullptr, nullptr));
    // The given presenter wins over the chat page.
    auto sheet = std::make_shared<UIKit::UIViewController>();
    // The sheet already covers the page, so the browser can be found on the sheet only if the
    // opener chose the given presenter.
    page->present(sheet, false);
    EXPECT_TRUE(MessageListLinkOpener::openURL(url("https://example.com"), std::nullopt, sheet, page));
    EXPECT_TRUE(std::dynamic_pointer_cast<VTSFViewController>(sheet->presentedViewController()));
    sheet->dismiss(false);
    page->dismiss(false);

    // The same call with the same page opens the browser while an account is logged in, so the
    // refusal below comes from the logout.
    AccountManager::shared().logout(nullptr);
    EXPECT_FALSE(MessageListLinkOpener::openURL(url("https://example.com"), std::nullopt, nullptr, page));
    EXPECT_FALSE(page->presentedViewController());
}

// User, password, port, path, query and fragment are all left out of analytics. A mail link keeps
// just "mailto:", without the address, and text that has no scheme gives an empty string.
TEST_F(LinkOpeningTest, AnalyticsNameOnlySchemeAndHost) {
    EXPECT_EQ(MessageListLinkOpener::analyticsText(url("https://user:pw@example.com:8443/a/b?token=1#f")),
              "https://example.com");
    EXPECT_EQ(MessageListLinkOpener::analyticsText(url("mailto:someone@example.com")), "mailto:");
    EXPECT_EQ(MessageListLinkOpener::analyticsText(url("just/a/path")), "");
    MessageListLinkOpener::reportInvalidURL(url("vtrl://chat/secret-id?x=1"));
    EXPECT_EQ(monitorURLs("try_open_invalid_url"), std::vector<std::string>{"vtrl://chat"});
}

// The click span is sent when the browser appears and the view span when it disappears. The
// duration is foreground time in milliseconds: 2 s before the background and 1 s after it give
// 3000, with the 50 s between left out.
TEST_F(LinkOpeningTest, SearchResultBrowserReportsClickAndForegroundTime) {
    double now = 100;
    bool active = true;
    Combine::PassthroughSubject<Combine::Void> toForeground, toBackground;
    // The timer takes its clock, its application state and both notifications from this
    // environment, so the test moves time by hand and never sleeps.
    ForegroundTimer::Environment environment;
    environment.willEnterForeground = toForeground;
    environment.didEnterBackground = toBackground;
    // Captured by reference, so later changes to active and now are what the timer reads.
    environment.isApplicationActive = [&] { return active; };
    environment.mediaTime = [&] { return now; };

    const VTSFViewController::ReportInfo info{"session-9", 42, Origin::results};
    auto shown = VTSFViewController::make(url("https://example.com/r"), info, context->api,
                                          std::make_unique<ForegroundTimer>(environment));
    page->present(shown, false);
    ASSERT_TRUE(runMainUntil([&] { return spans("search_result_click").size() == 1; }));
    const auto click = spans("search_result_click")[0];
    EXPECT_EQ(click.at("chat_session_id"), "session-9");
    EXPECT_EQ(click.at("message_id"), 42);
    EXPECT_EQ(click.at("url"), "https://example.com/r");
    EXPECT_EQ(click.at("origin"), "results");

    now += 2;
    active = false;
    toBackground.send();
    now += 50;  // in the background: not counted
    // The notification comes while active is still false, as on iOS, where an app is told that it
    // will enter the foreground before it becomes active. The timer has to resume on the event
    // itself.
    toForeground.send();
    active = true;
    now += 1;
    page->dismiss(false);
    ASSERT_TRUE(runMainUntil([&] { return spans("search_result_view").size() == 1; }));
    EXPECT_NEAR(spans("search_result_view")[0].at("duration").to_number<double>(), 3000, 1e-6);

    // A second disappearance without a new start sends nothing more.
    shown->viewDidDisappear(false);
    // Lets work queued on the main actor run first, so that a second span would have had its
    // chance to be sent before the count is read.
    Concurrency::MainActor::drain();
    EXPECT_EQ(spans("search_result_view").size(), 1u);
}

TEST_F(LinkOpeningTest, AMarkdownLinkReportsNothingAndIsNeverProbed) {
    applySettings(R"({"dead_link_detection":{"id":1,"value":true}})");
    // No report info is passed, which is what tells an ordinary markdown link from a search
    // result: the page opens, but without spans and without an entry in the probe record.
    ASSERT_TRUE(MessageListLinkOpener::openURL(url("https://example.com/plain"), std::nullopt, nullptr, page));
    page->dismiss(false);
    Concurrency::MainActor::drain();
    EXPECT_TRUE(service->spans().empty());
    EXPECT_EQ(ProbedURLs::shared().size(), 0u);
}

// Dead-link checks against a TLS service of our own on loopback.
class DeadLinkTest : public LinkOpeningTest {
  protected:
    // The base setting comes first, because the checks need the account's API that it creates.
    void SetUp() override {
        LinkOpeningTest::SetUp();
        // The certificate the test process trusts for the API host too.
        pages = std::make_unique<LocalService::Server>(LoopbackTls::serverOptions());
        // The Location is relative, so the client resolves it against this server, and the final
        // address is the base URL followed by /gone.
        pages->route("GET", "/moved", [](const LocalService::Request&) {
            LocalService::Response r;
            r.status = 302;
            r.headers = {{"Location", "/gone"}};
            return r;
        });
        pages->route("GET", "/gone", [](const LocalService::Request&) {
            return LocalService::Response::text("not here", 404);
        });
    }
    void TearDown() override {
        // The page server stops before the account and the conversation service are taken down.
        pages.reset();
        LinkOpeningTest::TearDown();
    }

    // Checks a page as a browser would and waits until the check has ended.
    void check(const std::string& page, const std::string& source) {
        auto checker = std::make_shared<SearchURLChecker>(context->api, info);
        // The check has no completion callback to wait on. A running check keeps its checker
        // alive, so the weak pointer expiring is the sign that it has ended.
        std::weak_ptr<SearchURLChecker> weak = checker;
        checker->check(url(page), url(source));
        // The local reference has to be given up first, or the weak pointer could never expire and
        // the wait would time out.
        checker.reset();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own
        // expectations.
        ASSERT_TRUE(runMainUntil([&] { return weak.expired(); }));
        Concurrency::MainActor::drain();
    }
    std::size_t requestsTo(const std::string& path) const { return pages->requestsTo(path).size(); }

    const VTSFViewController::ReportInfo info{"session-3", 11, Origin::citation};
    std::unique_ptr<LocalService::Server> pages;
};

// Follows /moved with its 302 to /gone with its 404. The span carries the source text as surl, the
// address where the redirect ended as durl, and the final status; error_type is empty because an
// HTTP answer did arrive.
TEST_F(DeadLinkTest, ARedirectEndingAtA404IsReported) {
    // The server is on loopback, which the default policy refuses, so without this the check would
    // end before its first request.
    SearchURLChecker::addressPolicy() = [](std::string_view) { return true; };
    // The source text differs from the page's address on purpose, to show that surl is the second
    // argument exactly as given.
    check(pages->baseUrl() + "/moved", "tapped/text");
    ASSERT_TRUE(runMainUntil([&] { return spans("search_result_open").size() == 1; }));
    const auto open = spans("search_result_open")[0];
    EXPECT_EQ(open.at("surl"), "tapped/text");
    EXPECT_EQ(open.at("durl"), boost::json::value(pages->baseUrl() + "/gone"));
    EXPECT_EQ(open.at("status_code"), 404);
    EXPECT_EQ(open.at("error_type"), "");
    EXPECT_EQ(open.at("origin"), "citation");
    EXPECT_EQ(open.at("message_id"), 11);
}

// The pages of these tests are served on loopback: each test says which connections it allows.
void allowEveryAddress() {
    SearchURLChecker::addressPolicy() = [](std::string_view) { return true; };
}

// The page answers 404 here too, but without a redirect before it, and that alone yields no span.
TEST_F(DeadLinkTest, ADirectAnswerIsNotReported) {
    allowEveryAddress();
    check(pages->baseUrl() + "/gone", pages->baseUrl() + "/gone");
    // Shows that the check really reached the server, so the missing span is not the result of a
    // refused connection.
    EXPECT_EQ(requestsTo("/gone"), 1u);
    EXPECT_TRUE(spans("search_result_open").empty());
}

TEST_F(DeadLinkTest, RedirectsToLoopbackAreNotFollowed) {
    // The page itself may be reached here (until it has answered), its redirect is held to the rule.
    SearchURLChecker::addressPolicy() = [this](std::string_view address) {
        // Before /moved has been requested the count is 0 and every address passes. When the
        // redirect is about to be followed the count is 1, so the loopback address is put to the
        // public-address rule and fails.
        return requestsTo("/moved") == 0 || Net::isPublicAddress(address);
    };
    check(pages->baseUrl() + "/moved", pages->baseUrl() + "/moved");
    EXPECT_EQ(requestsTo("/moved"), 1u);
    EXPECT_EQ(requestsTo("/gone"), 0u) << "the redirect to a loopback address was refused";
    EXPECT_TRUE(spans("search_result_open").empty());
}

// Names under .invalid are reserved and never resolve, so the failure does not depend on the
// network. With no answer at all, the status is -1 and the final address is empty.
TEST_F(DeadLinkTest, AnUnknownHostIsADnsErrorExceptForHttpLinks) {
    check("https://no-such-host.invalid/page", "https://no-such-host.invalid/page");
    ASSERT_TRUE(runMainUntil([&] { return spans("search_result_open").size() == 1; }));
    const auto open = spans("search_result_open")[0];
    EXPECT_EQ(open.at("status_code"), -1);
    EXPECT_EQ(open.at("error_type"), "DNS_ERROR");
    EXPECT_EQ(open.at("durl"), "");

    check("http://no-such-host.invalid/page", "http://no-such-host.invalid/page");
    // The one span is still that of the https check above, as spans add up over the test.
    EXPECT_EQ(spans("search_result_open").size(), 1u) << "an http link's failed check says nothing";
}

// No policy is set here, so the default applies. It covers a local server that would have answered
// as well as a private address written out in the link, and neither refusal is reported.
TEST_F(DeadLinkTest, AResultOnLoopbackIsNeverRequested) {
    check(pages->baseUrl() + "/gone", pages->baseUrl() + "/gone");
    EXPECT_EQ(requestsTo("/gone"), 0u) << "the first request went to a loopback address";
    check("https://10.0.0.1:9/private", "https://10.0.0.1:9/private");
    EXPECT_TRUE(spans("search_result_open").empty()) << "a refused check says nothing of the page";
}

TEST_F(DeadLinkTest, TheBrowserProbesASearchResultOnceWhileTheSwitchIsOn) {
    allowEveryAddress();
    const auto link = url(pages->baseUrl() + "/gone");
    const VTSFViewController::ReportInfo result{"session-3", 11, Origin::results};
    // Passing report info makes this a search result, the kind of link that can be probed; the
    // switch alone now decides.
    ASSERT_TRUE(MessageListLinkOpener::openURL(link, result, nullptr, page));
    page->dismiss(false);
    Concurrency::MainActor::drain();
    // The unprobed opening must not enter the record of probed addresses either, or the openings
    // below would be taken for repeats and send no request.
    EXPECT_EQ(requestsTo("/gone"), 0u) << "the switch is off by default";

    applySettings(R"({"dead_link_detection":{"id":1,"value":true}})");
    AppSettings::deadLinkDetection().resetForTesting();  // read once per process: a new start
    // The same address is opened twice with the switch on; the second opening finds it already
    // recorded and must not probe again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(MessageListLinkOpener::openURL(link, result, nullptr, page));
        page->dismiss(false);
    }
    ASSERT_TRUE(runMainUntil([&] { return requestsTo("/gone") == 1; }));
    // The wait above ends at the first request, so queued work is run before the count is read
    // again, to give a second probe the chance to show.
    Concurrency::MainActor::drain();
    EXPECT_EQ(requestsTo("/gone"), 1u);
}

// The in-app browser stand-in: the page's host and address, handing the page to the system, and
// its own close control, which tells the delegate.
TEST_F(LinkOpeningTest, TheBrowserSheetShowsThePageAndHandsItOn) {
    // It counts calls and does nothing else, so the sheet's closing below is the browser's own
    // doing.
    struct Delegate : UIKit::SFSafariViewControllerDelegate {
        void safariViewControllerDidFinish(UIKit::SFSafariViewController&) override { ++finished; }
        int finished = 0;
    };
    ASSERT_TRUE(MessageListLinkOpener::openURL(url("https://news.example/a/b?c=1"), std::nullopt, nullptr, page));
    const auto shown = browser();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titleLabel()->text(), "news.example");
    EXPECT_EQ(shown->addressLabel()->text(), "https://news.example/a/b?c=1");
    // Handing the page to the system leaves the sheet in place; its other button is used
    // afterwards.
    shown->openButton()->sendActions(UIKit::UIControlEvents::touchUpInside);
    ASSERT_FALSE(UIKit::UIApplication::shared().openedURLs().empty());
    EXPECT_EQ(UIKit::UIApplication::shared().openedURLs().back(), "https://news.example/a/b?c=1");

    auto watcher = std::make_shared<Delegate>();
    // Set after the open button was used, so the single call counted below belongs to the done
    // button.
    shown->delegate = watcher;
    shown->doneButton()->sendActions(UIKit::UIControlEvents::touchUpInside);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(watcher->finished, 1);
}

}  // namespace LinkOpeningTests
