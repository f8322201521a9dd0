/*
 * Runs WKWebView against a real browser process and checks what reaches the app: load results,
 * script values and errors, messages, pictures and touches, and how the browser starts, ends and
 * cleans up. The fixture writes a page into a folder, makes a web view whose delegate records
 * events in order, and the test runs the main actor until the event it needs is there. The browser
 * is shared by the whole process and can outlive a test, so tests that need a new one shut the old
 * one down first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <boost/json/value.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "platform/webkit/detail/ChromiumProcess.hpp"
#include "tests/support/BrowserWrapper.hpp"
#include "tests/support/TestPaths.hpp"

namespace WKWebViewTests {

namespace {

using namespace std::chrono_literals;
using Concurrency::MainActor;
using WebKit::WKError;
using WebKit::WKWebView;

// Records what a web view reports, in order.
struct RecordingDelegate : WebKit::WKNavigationDelegate, WebKit::WKScriptMessageHandler {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<WebKit::WKNavigation>> finished;
    std::vector<WKError> failures;
    // Messages are not entered in events, so a page that posts while it loads does not upset a
    // wait that counts events.
    std::vector<WebKit::WKScriptMessage> messages;

    void webViewDidFinish(WKWebView&, const std::shared_ptr<WebKit::WKNavigation>& n) override {
        events.push_back("finish");
        finished.push_back(n);
    }
    void webViewDidFail(WKWebView&, const std::shared_ptr<WebKit::WKNavigation>&, const WKError& e) override {
        events.push_back("fail");
        failures.push_back(e);
    }
    void webViewWebContentProcessDidTerminate(WKWebView&) override { events.push_back("terminate"); }
    void userContentControllerDidReceive(WebKit::WKUserContentController&,
                                         const WebKit::WKScriptMessage& m) override {
        messages.push_back(m);
    }
};

// A call that says it has started, then never ends.
constexpr const char* waitingForever =
    "window.webkit.messageHandlers.probe.postMessage('waiting'); return await new Promise(() => {});";

// On manual time: the web view's and the browser's time limits pass only where a test moves the
// clock, never because a loaded machine was slow; the waits are for what the page reports.
class WKWebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Switched before a web view exists, so its limits are counted on the manual clock from
        // the start.
        MainActor::setManualTime(true);
        folder_ = VtTest::binaryDir() / "webkit-tests" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the test and emptied first, so no page from an earlier run can
        // be loaded by mistake.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "page");
        std::filesystem::create_directories(folder_ / "outside");
        // Undoes what another test did to the shared screen, such as the scale of 2 in the
        // snapshot test.
        UIKit::UIScreen::main().reset();
        delegate_ = std::make_shared<RecordingDelegate>();
    }
    void TearDown() override {
        // The view goes first, and the drain then runs whatever its end has queued, while the
        // clock is still manual and the delegate still there.
        webView_.reset();
        MainActor::drain();
        MainActor::setManualTime(false);
    }

    // The folder part of the path has to exist; SetUp makes page and outside. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    void write(const std::filesystem::path& relative, const std::string& text) {
        std::ofstream(folder_ / relative) << text;
    }

    // The view is 200 by 100 points and in no window until a test adds it to one. Navigation
    // events and messages posted to the handler named probe both go to delegate_.
    std::shared_ptr<WKWebView> makeWebView(std::chrono::milliseconds timeout = 20s) {
        WebKit::WKWebViewConfiguration configuration;
        configuration.timeout = timeout;
        configuration.userContentController->add(delegate_, "probe");
        auto view = std::make_shared<WKWebView>(UIKit::CGRect{{0, 0}, {200, 100}}, configuration);
        view->setNavigationDelegate(delegate_);
        return view;
    }

    // Loads page/index.html, allowed to read page/, and waits for the outcome.
    void load(WKWebView& view) {
        // Only an event newer than this count ends the wait, so a test can load several times with
        // one delegate.
        const auto before = delegate_->events.size();
        view.loadFileURL(Foundation::URL::fileURLWithPath(folder_ / "page" / "index.html"),
                         Foundation::URL::fileURLWithPath(folder_ / "page"));
        // A failed ASSERT leaves only this helper; the test that called it goes on unless it asks
        // HasFatalFailure().
        ASSERT_TRUE(MainActor::runUntil([&] { return delegate_->events.size() > before; }))
            << "the page load never ended";
        ASSERT_EQ(delegate_->events.back(), "finish")
            << (delegate_->failures.empty() ? "" : delegate_->failures.back().description());
    }

    // Ends the browser, loads a blank page in webView_, which starts a new one, and gives its process.
    std::optional<pid_t> blankPageInANewBrowser() {
        auto& browser = WebKit::detail::Browser::shared();
        // A browser that already runs would serve the load, and its environment, flags and tabs
        // would not be those of a fresh start.
        browser.shutdown();
        write("page/index.html", "<!doctype html><body></body>");
        webView_ = makeWebView();
        load(*webView_);
        return browser.pid();
    }

    template <class T>
    T run(Concurrency::Task<T> task) {
        // The task sits behind a shared pointer so that the lambda can be copied even if the task
        // cannot. The lambda gives the task away when it runs, so it is good for one run.
        auto handle = Concurrency::spawnOnMainActor([t = std::make_shared<Concurrency::Task<T>>(std::move(
                                                         task))]() mutable { return std::move(*t); });
        EXPECT_TRUE(Concurrency::runUntilFinished(handle)) << "the call never ended";
        return *handle.result();
    }

    std::filesystem::path folder_;
    std::shared_ptr<RecordingDelegate> delegate_;
    std::shared_ptr<WKWebView> webView_;
};

TEST_F(WKWebViewTest, ScriptCallsTakeTheirArgumentsAndGiveTheirValuesOrTheirErrors) {
    write("page/index.html", "<!doctype html><body><script>var ready = 'yes';</script></body>");
    webView_ = makeWebView();
    load(*webView_);

    // Characters that would break a script pasted together from strings: quotes, a backslash, a
    // newline, a line separator, an emoji and a closing script tag. The text has to come back
    // unchanged.
    const std::string tricky =
        "quote \" backslash \\ newline \n line separator \u2028 emoji \U0001F600 </script>";
    std::map<std::string, Foundation::JSONValue> arguments{
        {"text", Foundation::JSONValue(boost::json::value(tricky))},
        {"n", Foundation::JSONValue(boost::json::value(2.5))},
    };
    // The arguments are plain names inside the script, while ready comes from the page, so the
    // call also sees the page's own variables. The number shows a value used in a sum: 2.5 * 2 =
    // 5.
    auto echoed = run(webView_->callAsyncJavaScript("return [ready, text, n * 2];", arguments));
    ASSERT_TRUE(echoed) << echoed.error().description();
    ASSERT_TRUE(echoed->has_value());
    const auto& array = (*echoed)->value().as_array();
    EXPECT_EQ(array.at(0).as_string(), "yes");
    EXPECT_EQ(array.at(1).as_string(), tricky);
    EXPECT_EQ(array.at(2).to_number<double>(), 5.0);

    // The 10 ms pass on the page's own timer in real time; manual time holds only for the app's
    // side.
    auto awaited =
        run(webView_->callAsyncJavaScript("return await new Promise(r => setTimeout(() => r('late'), 10));"));
    ASSERT_TRUE(awaited && awaited->has_value());
    EXPECT_EQ((*awaited)->value().as_string(), "late");

    // A script without a return succeeds with no value. The outer result tells success from error,
    // the inner optional tells a value from none.
    auto nothing = run(webView_->callAsyncJavaScript("let x = 1;"));
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing->has_value());

    auto thrown = run(webView_->callAsyncJavaScript("throw 'ABORTED';"));
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error().code, WKError::Code::javaScriptException);
    // A thrown string is passed on as it is, with nothing put before or after it.
    EXPECT_EQ(thrown.error().message, "ABORTED");

    auto missing = run(webView_->callAsyncJavaScript("return noSuchFunction();"));
    ASSERT_FALSE(missing);
    // Only the name is looked for, because the rest of the wording is the script engine's.
    EXPECT_NE(missing.error().message.find("noSuchFunction"), std::string::npos);
}

TEST_F(WKWebViewTest, PagesPostMessagesToTheirHandlersAndReachOnlyTheirOwnFolder) {
    // The page turns the outcome of a load into a word and posts all of them in one message, so a
    // refused load is an answer and not a silence.
    write("page/index.html", R"(<!doctype html><body><script>
      function probe(src) {
        return new Promise(resolve => {
          const img = new Image();
          img.onload = () => resolve('loaded');
          img.onerror = () => resolve('refused');
          img.src = src;
        });
      }
      async function report() {
        const inside = await probe('dot.svg');
        const outside = await probe('../outside/dot.svg');
        let network = 'loaded';
        try { await fetch('http://127.0.0.1:9/x'); } catch (e) { network = 'refused'; }
        window.webkit.messageHandlers.probe.postMessage({ inside, outside, network, n: 1 });
      }
      report();
    </script></body>)");
    const std::string dot = "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'/>";
    // The same picture lies in both folders, so only its place can make the outcomes differ.
    write("page/dot.svg", dot);
    write("outside/dot.svg", dot);
    webView_ = makeWebView();
    load(*webView_);
    // The page can finish loading before its probes have ended, so the message needs a wait of its
    // own.
    ASSERT_TRUE(MainActor::runUntil([&] { return !delegate_->messages.empty(); }));
    const auto& message = delegate_->messages.front();
    EXPECT_EQ(message.name, "probe");
    const auto& body = message.body.value().as_object();
    EXPECT_EQ(body.at("inside").as_string(), "loaded");
    EXPECT_EQ(body.at("outside").as_string(), "refused");
    EXPECT_EQ(body.at("network").as_string(), "refused");
    EXPECT_EQ(body.at("n").to_number<double>(), 1.0);
}

// The browser may run as another user than the app (an unprivileged one when the app runs as root):
// a page whose folder only the app's user can read still loads, with its script, style and picture, and a
// file it names that is missing fails as that one load.
TEST_F(WKWebViewTest, APageInAFolderOnlyTheAppsUserCanReadLoadsWithItsFiles) {
    // The files leave separate traces: the style sheet in the box's width, the picture in its
    // onload, and the script in the fact that a message comes at all.
    write("page/index.html", R"(<!doctype html><head><link rel="stylesheet" href="look.css"></head>
      <body><div id="box"></div><script src="run.js"></script></body>)");
    write("page/look.css", "#box { width: 37px; }");
    // gone.js is named here but never written, so its onerror has to fire while the other loads
    // succeed.
    write("page/run.js", R"(
      const load = (make) => new Promise(resolve => make(() => resolve('loaded'), () => resolve('failed')));
      (async () => {
        const picture = await load((ok, bad) => { const i = new Image(); i.onload = ok; i.onerror = bad;
                                                  i.src = 'dot.svg'; });
        const missing = await load((ok, bad) => { const s = document.createElement('script'); s.onload = ok;
                                                  s.onerror = bad; s.src = 'gone.js'; document.head.append(s); });
        const width = document.getElementById('box').getBoundingClientRect().width;
        window.webkit.messageHandlers.probe.postMessage({ picture, missing, width });
      })();)");
    write("page/dot.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'/>");
    using std::filesystem::perms;
    // Access is narrowed only after the files are written: read and write for the owner on the
    // files, then everything for the owner on the folder, and nothing for other users.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "page"))
        std::filesystem::permissions(entry.path(), perms::owner_read | perms::owner_write);
    std::filesystem::permissions(folder_ / "page", perms::owner_all);
    webView_ = makeWebView();
    load(*webView_);
    ASSERT_TRUE(MainActor::runUntil([&] { return !delegate_->messages.empty(); }))
        << "the page's script never ran";
    const auto& body = delegate_->messages.front().body.value().as_object();
    EXPECT_EQ(body.at("picture").as_string(), "loaded");
    EXPECT_EQ(body.at("missing").as_string(), "failed");
    EXPECT_EQ(body.at("width").to_number<double>(), 37.0) << "the style sheet applies";
}

TEST_F(WKWebViewTest, SnapshotsShowThePageAtTheScreensScale) {
    write("page/index.html",
          "<!doctype html><html><body style='margin:0'>"
          "<div style='width:100px;height:100px;background:#ff0000'></div></body></html>");
    UIKit::UIScreen::main().setScale(2);
    webView_ = makeWebView();
    load(*webView_);
    auto image = run(webView_->takeSnapshot());
    ASSERT_TRUE(image) << image.error().description();
    // The view is 200 by 100 points, and at scale 2 a point is two pixels each way, which gives
    // 400 by 200.
    EXPECT_EQ((*image)->pixelWidth(), 400);
    EXPECT_EQ((*image)->pixelHeight(), 200);
    // The red box is 100 points and so 200 pixels wide: x = 20 falls inside it and x = 300 on the
    // white page beside it. The limits of 0.9 and 0.1 leave room for small colour differences.
    const auto red = (*image)->pixelColor(20, 20);
    EXPECT_GT(red.red, 0.9);
    EXPECT_LT(red.green, 0.1);
    const auto white = (*image)->pixelColor(300, 20);
    EXPECT_GT(white.green, 0.9);
    const auto folder = VtTest::binaryDir() / "snapshots";
    std::filesystem::create_directories(folder);
    // The picture is also left as a file in the build folder; no check reads it back.
    const auto png = (*image)->pngData();
    std::ofstream(folder / "webkit-snapshot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST_F(WKWebViewTest, ACallWhosePageNeverAnswersEndsAtTheTimeLimitAndTheNextCallWorks) {
    write("page/index.html", "<!doctype html><body></body>");
    webView_ = makeWebView();
    load(*webView_);
    // Set after the load, so the page had the longer limit and the calls from here on have this
    // one.
    webView_->setTimeout(1500ms);
    // The lambda holds its own pointer to the view, so the view stays alive while the call waits.
    auto hung = Concurrency::spawnOnMainActor(
        [view = webView_]() { return view->callAsyncJavaScript(waitingForever); });
    // The script posts before it waits, so the message proves that it runs in the page before the
    // clock is moved.
    ASSERT_TRUE(MainActor::runUntil([&] { return !delegate_->messages.empty(); })) << "the call never ran";
    // One millisecond short of the limit the call still waits. The next step reaches 1500 ms
    // exactly and has to end it.
    MainActor::advanceTime(1499ms);
    EXPECT_FALSE(hung.isFinished());
    MainActor::advanceTime(1ms);
    ASSERT_TRUE(hung.isFinished());
    ASSERT_FALSE(*hung.result());
    EXPECT_EQ(hung.result()->error().code, WKError::Code::timedOut);
    // The first script's promise is still open in the page, and it must not hold up a new call.
    auto next = run(webView_->callAsyncJavaScript("return 'fine';"));
    ASSERT_TRUE(next && next->has_value()) << (next ? "" : next.error().description());
    EXPECT_EQ((*next)->value().as_string(), "fine");
}

TEST_F(WKWebViewTest, AKilledBrowserEndsTheWaitsAtOnceAndTheReloadRunsInANewOne) {
    write("page/index.html", "<!doctype html><body><script>var generation = 'page';</script></body>");
    webView_ = makeWebView();
    load(*webView_);
    auto& browser = WebKit::detail::Browser::shared();
    const auto pid = browser.pid();
    ASSERT_TRUE(pid);

    auto pending = Concurrency::spawnOnMainActor(
        [view = webView_]() { return view->callAsyncJavaScript(waitingForever); });
    ASSERT_TRUE(MainActor::runUntil([&] { return !delegate_->messages.empty(); })) << "the call never ran";
    ::kill(*pid, SIGKILL);
    // The clock is not moved here, so no time limit can end the wait; it ends because the
    // browser's end was noticed.
    ASSERT_TRUE(Concurrency::runUntilFinished(pending)) << "the wait did not end with the browser";
    ASSERT_FALSE(*pending.result());
    EXPECT_EQ(pending.result()->error().code, WKError::Code::browserExited);
    // The delegate hears of the end separately from the failed call, so this is waited for and not
    // taken as done.
    ASSERT_TRUE(MainActor::runUntil(
        [&] { return !delegate_->events.empty() && delegate_->events.back() == "terminate"; }));

    const auto before = delegate_->events.size();
    // The view outlives its browser and still knows what it had loaded, so reload needs no
    // address.
    webView_->reload();
    ASSERT_TRUE(MainActor::runUntil([&] { return delegate_->events.size() > before; }));
    ASSERT_EQ(delegate_->events.back(), "finish");
    EXPECT_NE(browser.pid(), pid);
    // The variable is set by the page's own script, so its value shows that the document was
    // loaded again and not only that a process started.
    auto value = run(webView_->callAsyncJavaScript("return generation;"));
    ASSERT_TRUE(value && value->has_value());
    EXPECT_EQ((*value)->value().as_string(), "page");
}

// A browser left unused for the idle limit is ended and its pages hear that their process has gone;
// a page shown in a window keeps it however long; the next load after the end starts a new one.
TEST_F(WKWebViewTest, AnUnusedBrowserIsEndedUnlessAPageIsShown) {
    auto& browser = WebKit::detail::Browser::shared();
    browser.shutdown();
    MainActor::setManualTime(true);
    write("page/index.html", "<!doctype html><body><script>var generation = 'page';</script></body>");
    auto window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 200, 100});
    window->setHidden(false);
    webView_ = makeWebView();
    window->addSubview(webView_);
    load(*webView_);
    // Waits until the first picture is in, so that no display update is under way when the clock
    // starts to move.
    ASSERT_TRUE(MainActor::runUntil([&] { return !webView_->isUpdatingDisplay(); }));
    const auto pid = browser.pid();
    // The steps are taken from the browser's own constant and follow it if it changes. Three
    // limits must not end the browser of a shown page, half a limit must not end an unused one,
    // and two more have to.
    const auto limit = std::chrono::seconds(static_cast<int>(WebKit::detail::Browser::defaultIdleSeconds));
    MainActor::advanceTime(3 * limit);
    EXPECT_TRUE(browser.isRunning()) << "a page in a window keeps the browser";

    // Out of its window the page no longer keeps the browser, so from here on the idle time
    // counts.
    webView_->removeFromSuperview();
    MainActor::advanceTime(limit / 2);
    EXPECT_TRUE(browser.isRunning()) << "ended before the idle limit";
    MainActor::advanceTime(2 * limit);
    EXPECT_FALSE(browser.isRunning()) << "an unused browser with no page shown stays";
    ASSERT_FALSE(delegate_->events.empty());
    EXPECT_EQ(delegate_->events.back(), "terminate");

    // The terminate event is already in the list, so load waits for the one after it, and the same
    // view carries on in a new process.
    load(*webView_);
    EXPECT_TRUE(browser.isRunning());
    EXPECT_NE(browser.pid(), pid);
    auto value = run(webView_->callAsyncJavaScript("return generation;"));
    ASSERT_TRUE(value && value->has_value());
    EXPECT_EQ((*value)->value().as_string(), "page");
    browser.shutdown();
    MainActor::setManualTime(false);
}

TEST_F(WKWebViewTest, InAWindowTheViewShowsItsPageAndPassesTouchesOnAsPointers) {
    // touch-action none keeps the browser from taking the moves for scrolling, which would end
    // them with a pointercancel. The coordinates are rounded so that fractions do not matter.
    write("page/index.html", R"(<!doctype html><html>
      <body style='margin:0;touch-action:none'><div id='box' style='width:100px;height:100px;background:#0000ff'></div>
      <script>
        const seen = [];
        for (const type of ['pointerdown', 'pointermove', 'pointerup'])
          document.addEventListener(type, e => seen.push(type + ' ' + Math.round(e.clientX) + ',' + Math.round(e.clientY)));
      </script></body></html>)");
    auto window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 200, 100});
    webView_ = makeWebView();
    window->setHidden(false);
    window->addSubview(webView_);
    load(*webView_);
    ASSERT_TRUE(MainActor::runUntil([&] { return !webView_->isUpdatingDisplay(); }));
    ASSERT_TRUE(webView_->layer()->contents) << "the window shows nothing of the page";
    EXPECT_GT(webView_->layer()->contents->pixelColor(10, 10).blue, 0.9);

    // One finger down, across, up; then a second finger while the first is down.
    window->sendTouch(1, UIKit::UITouchPhase::began, {20, 30}, 0);
    window->sendTouch(1, UIKit::UITouchPhase::moved, {60, 30}, 0.1);
    window->sendTouch(1, UIKit::UITouchPhase::ended, {60, 30}, 0.2);
    window->sendTouch(2, UIKit::UITouchPhase::began, {10, 10}, 1);
    // From here two fingers are down at once. A touch is known by its number, so 3 begins and ends
    // while 2 stays where it is.
    window->sendTouch(3, UIKit::UITouchPhase::began, {150, 90}, 1.1);
    window->sendTouch(3, UIKit::UITouchPhase::ended, {150, 90}, 1.2);
    window->sendTouch(2, UIKit::UITouchPhase::ended, {10, 10}, 1.3);
    // No other wait comes between the touches and this call, so the list is complete only if the
    // page handles them in the order they were sent.
    auto seen = run(webView_->callAsyncJavaScript("return seen;"));
    ASSERT_TRUE(seen && seen->has_value());
    std::vector<std::string> events;
    for (const auto& e : (*seen)->value().as_array()) events.emplace_back(e.as_string());
    // Lifting one of two fingers lifts both on the page and puts the other down again.
    EXPECT_EQ(events, (std::vector<std::string>{"pointerdown 20,30", "pointermove 60,30", "pointerup 60,30",
                                                "pointerdown 10,10", "pointerdown 150,90", "pointerup 10,10",
                                                "pointerup 150,90", "pointerdown 10,10", "pointerup 10,10"}));

    // A script's change shows once its picture is in.
    auto painted =
        run(webView_->callAsyncJavaScript("document.getElementById('box').style.background = '#00ff00';"));
    ASSERT_TRUE(painted);
    // The call ends when the script has run, and the new picture comes later; without this wait
    // the old blue could still be read.
    ASSERT_TRUE(MainActor::runUntil([&] { return !webView_->isUpdatingDisplay(); }));
    const auto green = webView_->layer()->contents->pixelColor(10, 10);
    EXPECT_GT(green.green, 0.9);
    EXPECT_LT(green.blue, 0.1);
}

TEST_F(WKWebViewTest, AMissingBrowserFailsTheLoadClearly) {
    auto& browser = WebKit::detail::Browser::shared();
    // A browser that already runs would serve the load, and the path set below would not be tried.
    browser.shutdown();
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey,
                                       "/nonexistent/chromium");
    write("page/index.html", "<!doctype html><body></body>");
    webView_ = makeWebView();
    // The helper load() cannot be used here, because it asserts that the load finishes.
    webView_->loadFileURL(Foundation::URL::fileURLWithPath(folder_ / "page" / "index.html"),
                          Foundation::URL::fileURLWithPath(folder_ / "page"));
    const bool ended = MainActor::runUntil([&] { return !delegate_->events.empty(); });
    // The setting is shared by the whole process. It is cleared before the first ASSERT can leave
    // the test, or the tests after it would find no browser either.
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, std::nullopt);
    ASSERT_TRUE(ended);
    ASSERT_EQ(delegate_->events.back(), "fail");
    EXPECT_EQ(delegate_->failures.back().code, WKError::Code::browserUnavailable);
    EXPECT_NE(delegate_->failures.back().message.find("/nonexistent/chromium"), std::string::npos);
}

TEST_F(WKWebViewTest, APageNeverNavigatesAwayFromItsDocument) {
    write("page/index.html", R"(<!doctype html><body>
      <a id="local" href="other.html">other</a><a id="far" href="http://127.0.0.1:9/x">far</a>
      <script>window.marker = 'still here';</script></body>)");
    write("page/other.html", "<!doctype html><body><script>window.marker = 'moved';</script></body>");
    webView_ = makeWebView();
    load(*webView_);
    // Link clicks and script navigations, each tried with a file beside the page and with a
    // network address: even a file the page may read must not take its place.
    const std::vector<std::string> ways{
        "document.getElementById('local').click();",
        "document.getElementById('far').click();",
        "location.href = 'other.html';",
        "location.assign('http://127.0.0.1:9/y');",
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way);
        // A new capture in each round, so the refusal logged for the way before cannot satisfy
        // this wait.
        Foundation::LogCapture log;
        // The script itself succeeds; the refusal comes apart from it and shows in the log.
        ASSERT_TRUE(run(webView_->evaluateJavaScript(way)));
        ASSERT_TRUE(MainActor::runUntil([&] { return log.contains("refused a navigation"); }));
        // The marker belongs to the first document: other.html would set it to moved, and any
        // other page would not have it at all.
        const auto marker = run(webView_->evaluateJavaScript("window.marker + ' ' + location.pathname"));
        ASSERT_TRUE(marker && marker->has_value()) << "the page went away";
        const std::string text((*marker)->value().as_string());
        EXPECT_TRUE(text.starts_with("still here ")) << text;
        EXPECT_TRUE(text.ends_with("/index.html")) << text;
    }
    EXPECT_EQ(delegate_->events, std::vector<std::string>{"finish"}) << "no load was reported";
    // The app's own loads still go through.
    load(*webView_);
}

TEST_F(WKWebViewTest, APageFromAStringHasItsBaseAddressAndReachesNoNetwork) {
    // Nothing listens on port 9: the document must come from the string, not from the address.
    const auto base = Foundation::URL::fromString("https://127.0.0.1:9/captcha/page?key=1");
    ASSERT_TRUE(base);
    webView_ = makeWebView();
    // The page posts twice: its address at once, then the outcomes of the picture and the request
    // together, when both have ended.
    webView_->loadHTMLString(R"(<!doctype html><body><img id="pic" src="pic.png"><script>
      webkit.messageHandlers.probe.postMessage({ first: location.href });
      const report = (img, net) => webkit.messageHandlers.probe.postMessage({ origin: location.origin, img, net });
      const pic = new Promise((done) => { const p = document.getElementById('pic');
        p.onload = () => done('loaded'); p.onerror = () => done('refused'); });
      const net = fetch('/captcha/verify', { method: 'POST' }).then(() => 'reached', () => 'refused');
      Promise.all([pic, net]).then(([img, n]) => report(img, n));
      </script></body>)",
                             *base);
    // The messages and the finish event may come in either order, so both are waited for. A
    // failure ends the wait early and is then reported by the comparison below.
    ASSERT_TRUE(MainActor::runUntil(
        [&] {
            return (delegate_->messages.size() >= 2 && !delegate_->events.empty()) ||
                   !delegate_->failures.empty();
        },
        60s));
    ASSERT_EQ(delegate_->events, std::vector<std::string>{"finish"});
    ASSERT_EQ(delegate_->messages.size(), 2u);
    // location.href has the path and the query as well, so it equals the whole base address, while
    // the origin below stops at the port.
    EXPECT_EQ(delegate_->messages[0].body.value().at("first"), boost::json::value(base->absoluteString()))
        << "the document's first script posts too";
    const auto& report = delegate_->messages[1].body.value();
    EXPECT_EQ(report.at("origin"), "https://127.0.0.1:9");
    EXPECT_EQ(report.at("img"), "refused");
    EXPECT_EQ(report.at("net"), "refused");
    EXPECT_EQ(webView_->url()->absoluteString(), base->absoluteString());

    // A file load afterwards reads its folder again, and the string is not served for it.
    write("page/index.html",
          "<!doctype html><body><script>webkit.messageHandlers.probe.postMessage('file')</script></body>");
    load(*webView_);
    // The two messages from the string are still in the list, so the file's message is the third,
    // at index 2.
    ASSERT_TRUE(MainActor::runUntil([&] { return delegate_->messages.size() == 3; }));
    EXPECT_EQ(delegate_->messages[2].body.value(), "file");
}

// The NUL-separated entries of one of a process's /proc files.
std::vector<std::string> procEntries(pid_t pid, const char* file) {
    // A process that has gone or may not be read gives an empty list, because the first getline
    // already fails. Callers check for that before they rely on the entries.
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
    std::vector<std::string> entries;
    for (std::string entry; std::getline(in, entry, '\0');) entries.push_back(entry);
    return entries;
}

TEST_F(WKWebViewTest, TheBrowserInheritsNoSecretAndLeavesNoProfileBehind) {
    auto& browser = WebKit::detail::Browser::shared();
    ::setenv("VT_TEST_SERVICE_PASSWORD", "not-for-the-browser", 1);
    // The variable is in place only while the browser starts. The environ file shows what a
    // process was given at its start, so taking the variable away afterwards does not change what
    // is read below.
    const auto pid = blankPageInANewBrowser();
    ::unsetenv("VT_TEST_SERVICE_PASSWORD");
    ASSERT_TRUE(pid);

    const auto environment = procEntries(*pid, "environ");
    // An empty list would pass the loop below without a single check.
    ASSERT_FALSE(environment.empty());
    bool hasPath = false;
    for (const auto& entry : environment) {
        EXPECT_EQ(entry.find("not-for-the-browser"), std::string::npos) << entry;
        hasPath = hasPath || entry.starts_with("PATH=");
    }
    EXPECT_TRUE(hasPath) << "the browser still finds its helpers";

    std::optional<std::filesystem::path> profile;
    for (const auto& argument : procEntries(*pid, "cmdline")) {
        // The option's name with its equals sign is 16 characters long; the rest is the folder.
        if (argument.starts_with("--user-data-dir=")) profile = argument.substr(16);
    }
    ASSERT_TRUE(profile);
    // Looked at before the shutdown, so that its absence afterwards means it was removed and not
    // that it was never there.
    ASSERT_TRUE(std::filesystem::is_directory(*profile));
    webView_.reset();
    browser.shutdown();
    EXPECT_FALSE(std::filesystem::exists(*profile)) << *profile;
}

// A connection the app holds when the browser starts is the app's alone: were the browser to keep a
// copy, closing it would not end it, and its peer would wait for an answer that never comes.
// Without a setting, the browser's own program starts where the system's package put it, with the
// app's flags and nothing else: not the launcher script on the search path, which runs a dozen
// programs and adds flags of its own before it hands over to that program.
TEST_F(WKWebViewTest, WithoutASettingTheBrowsersOwnProgramStartsWithOnlyTheAppsFlags) {
    std::string packaged;
    // Takes the first of the packaged paths that resolves on this machine; where none does, the
    // test is skipped.
    for (const auto* program : WebKit::detail::Browser::packagedExecutables)
        if (packaged.empty() && WebKit::detail::ChromiumProcess::resolveExecutable(program))
            packaged = program;
    if (packaged.empty()) GTEST_SKIP() << "the browser is not installed where its package puts it";
    auto& browser = WebKit::detail::Browser::shared();
    const auto pid = blankPageInANewBrowser();
    ASSERT_TRUE(pid);
    const auto line = procEntries(*pid, "cmdline");
    ASSERT_FALSE(line.empty());
    // The first entry is the program as it was started, and the ones after it are its flags.
    EXPECT_EQ(line.front(), packaged);
    std::string profile;
    for (const auto& argument : line)
        if (argument.starts_with("--user-data-dir=")) profile = argument.substr(16);
    ASSERT_FALSE(profile.empty());
    const auto sandboxed = WebKit::detail::ChromiumProcess::confinement().sandbox;
    // The profile's path is not known beforehand. It is read from the running process and put back
    // into arguments(), which then has to give the same flags in the same order.
    const auto expected = WebKit::detail::ChromiumProcess::arguments(profile, sandboxed);
    EXPECT_EQ(std::vector<std::string>(line.begin() + 1, line.end()), expected);
    webView_.reset();
    browser.shutdown();
}

TEST_F(WKWebViewTest, TheBrowserHoldsNoneOfTheAppsConnections) {
    auto& browser = WebKit::detail::Browser::shared();
    browser.shutdown();
    // The browser closes strays itself once it runs; what it is handed shows before it starts.
    VtTest::BrowserWrapper wrapper("ls -l /proc/$$/fd > \"$NOTES/descriptors\"");
    // In the command, $$ is the shell's own process number, so the list shows the descriptors that
    // were handed over at the start. It is written to this folder.
    const auto notes = wrapper.notes();
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Above the descriptors the browser is given on purpose, as a connection of a running app would be.
    const int held = ::fcntl(pair[0], F_DUPFD, 20);
    // F_DUPFD gives the lowest free descriptor from 20 up, so it may be higher. The copy is not
    // marked close-on-exec, so a child would inherit it unless the start prevents that.
    ASSERT_GE(held, 20);
    struct stat own {};
    // Linux lists a socket under /proc as socket: with its inode number in brackets, so the inode
    // is what to search for.
    ASSERT_EQ(::fstat(held, &own), 0);
    write("page/index.html", "<!doctype html><body></body>");
    webView_ = makeWebView();
    load(*webView_);
    ::close(held);
    ::close(pair[0]);
    ::close(pair[1]);

    std::ifstream in(notes / "descriptors");
    const std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty or missing list would hold no socket either, so this shows first that the list was
    // written.
    ASSERT_NE(listed.find("/dev/null"), std::string::npos) << "the browser's descriptors were noted";
    EXPECT_EQ(listed.find("socket:[" + std::to_string(own.st_ino) + "]"), std::string::npos) << listed;
    webView_.reset();
    browser.shutdown();
}

// A browser can die as it starts (a container's small shared memory, a crash): the page is made in a
// browser started once more, and the log keeps what the one that died said last.
TEST_F(WKWebViewTest, ABrowserThatEndsAsItStartsIsStartedOnceMoreForThePage) {
    auto& browser = WebKit::detail::Browser::shared();
    browser.shutdown();
    // The file named started tells the two starts apart: the first finds none, makes it, prints a
    // line to the error output and exits with 1. The second finds it and goes on.
    VtTest::BrowserWrapper wrapper(
        "if [ ! -e \"$NOTES/started\" ]; then : > \"$NOTES/started\"; "
        "echo 'the first start ends here' >&2; exit 1; fi");
    Foundation::LogCapture log;
    write("page/index.html", "<!doctype html><body></body>");
    webView_ = makeWebView();
    // load() asserts a finish, so the end of the first process must not reach the delegate as a
    // failed load.
    load(*webView_);
    EXPECT_TRUE(std::filesystem::exists(wrapper.notes() / "started")) << "the first start did not end";
    EXPECT_TRUE(log.contains("the browser process ended; its last output: the first start ends here"));
    // An answer from the page shows that the second browser works and did not merely start.
    auto answer = run(webView_->evaluateJavaScript("6 * 7"));
    ASSERT_TRUE(answer) << answer.error().description();
    webView_.reset();
    browser.shutdown();
}

// A program can end while a command to the browser still waits for its answer: the browser is ended
// with it all the same, and its profile folder goes.
TEST_F(WKWebViewTest, AtExitTheBrowserEndsAndItsProfileGoesThoughACommandStillWaits) {
    // The child runs this test anew up to the exit: it finds the folder by its parent's number.
    const auto temporaryOf = [](pid_t test) {
        return std::filesystem::temp_directory_path() / ("vantorel-exit-" + std::to_string(test));
    };
    const auto temporary = temporaryOf(::getpid());
    std::filesystem::create_directories(temporary);
    ::chmod(temporary.c_str(), 01777);  // the browser's user keeps its own files there too
    write("page/index.html", "<!doctype html><body></body>");
    // The child starts the program anew and so runs the lines above as well, which makes it a
    // folder under its own number too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, temporary is the folder it has just made for itself. It removes that one and
    // points TMPDIR at the parent's, so the browser's files land where the parent looks. Code 2
    // means the load did not finish, 3 that the script never ran, and _Exit skips the exit
    // handlers for both. std::exit runs those handlers while the call still waits, which is the
    // case under test.
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(temporary);
            ::setenv("TMPDIR", temporaryOf(::getppid()).c_str(), 1);
            WebKit::detail::Browser::shared().shutdown();
            webView_ = makeWebView();
            webView_->loadFileURL(Foundation::URL::fileURLWithPath(folder_ / "page" / "index.html"),
                                  Foundation::URL::fileURLWithPath(folder_ / "page"));
            if (!MainActor::runUntil([&] { return !delegate_->events.empty(); }) ||
                delegate_->events.back() != "finish")
                std::_Exit(2);
            auto hung = Concurrency::spawnOnMainActor(
                [view = webView_]() { return view->callAsyncJavaScript(waitingForever); });
            if (!MainActor::runUntil([&] { return !delegate_->messages.empty(); })) std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> left;
    // The profile was made in this folder through TMPDIR, so whatever is still here was left
    // behind by the child.
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        left.push_back(entry.path().filename().string());
    std::filesystem::remove_all(temporary);
    EXPECT_TRUE(left.empty()) << "left in the temporary folder: " << left.front();
}

// The page tabs the browser holds, by asking it.
int pageTabs() {
    auto asked = Concurrency::spawnOnMainActor([]() {
        return WebKit::detail::Browser::shared().send("Target.getTargets", {}, "", std::chrono::seconds(20),
                                                      false);
    });
    EXPECT_TRUE(Concurrency::runUntilFinished(asked));
    const auto& reply = *asked.result();
    // No count can be -1, so a failed question is not taken for a browser without tabs, and
    // comparisons with an expected number fail.
    if (!reply) return -1;
    int pages = 0;
    // The browser lists other kinds of target too, so only those of type page are counted.
    for (const auto& target : reply->at("targetInfos").as_array())
        pages += target.as_object().at("type").as_string() == "page" ? 1 : 0;
    return pages;
}

// The first page of a new browser lives in the tab the browser opened with, so no second tab (and
// page process) is made for it; the tab goes with its page, and later pages each get a tab and a
// data store of their own, which the first page's store never reaches.
TEST_F(WKWebViewTest, TheFirstPageOfANewBrowserTakesTheTabItStartedWithAndSharesItsStoreWithNoOther) {
    auto& browser = WebKit::detail::Browser::shared();
    blankPageInANewBrowser();
    // An ASSERT that fails inside the helper leaves only the helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    EXPECT_EQ(pageTabs(), 1) << "a tab was made beside the one the browser opened with";
    auto stored = run(webView_->evaluateJavaScript("localStorage.setItem('kept', 'first'); 'done'"));
    ASSERT_TRUE(stored) << stored.error().description();

    // String() turns a missing entry into the text null, so an absent entry still comes back as a
    // value. An empty string means that the call itself failed.
    const auto readKept = [&](WKWebView& view) {
        auto value = run(view.evaluateJavaScript("String(localStorage.getItem('kept'))"));
        EXPECT_TRUE(value && value->has_value()) << (value ? "" : value.error().description());
        return value && value->has_value() ? std::string((*value)->value().as_string()) : std::string();
    };
    auto second = makeWebView();
    load(*second);
    EXPECT_EQ(pageTabs(), 2);
    EXPECT_EQ(readKept(*second), "null");

    webView_.reset();
    // The tab closes some time after its view has gone, so the browser is asked again until the
    // count is down to one.
    ASSERT_TRUE(MainActor::runUntil([&] { return pageTabs() == 1; })) << "the start tab stayed after its page";
    // Made after the first page's tab has closed, this page shows that the entry stored there does
    // not pass to a later page either.
    auto third = makeWebView();
    load(*third);
    EXPECT_EQ(pageTabs(), 2);
    EXPECT_EQ(readKept(*third), "null");
    EXPECT_EQ(readKept(*second), "null");
    third.reset();
    second.reset();
    browser.shutdown();
}

// What the browser runs for one page: no process for the (switched off) GPU or for the network,
// and no spare page process: only the page's own and the one of the browser's own interface pages.
TEST_F(WKWebViewTest, TheBrowserRunsOnePageProcessAndNoGpuOrNetworkHelper) {
    auto& browser = WebKit::detail::Browser::shared();
    const auto pid = blankPageInANewBrowser();
    ASSERT_TRUE(pid);
    // Its helpers are in its process group, or name its profile.
    std::string profile;
    for (const auto& argument : procEntries(*pid, "cmdline"))
        if (argument.starts_with("--user-data-dir=")) profile = argument.substr(16);
    ASSERT_FALSE(profile.empty());
    int pageProcesses = 0;
    std::vector<std::string> helpers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Only the folders named by a number are processes. The cast is needed because isdigit is
        // not defined for negative values, which a plain char can have.
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        const auto process = static_cast<pid_t>(std::stol(name));
        // Helpers may rewrite their command line as one line of text.
        std::string line;
        // The space put before each argument lets the searches below match an option only where an
        // argument begins.
        for (const auto& argument : procEntries(process, "cmdline")) line += " " + argument;
        // A process that ended since the folder was listed gives an empty line and a group of -1,
        // so it is passed over as well.
        if (::getpgid(process) != *pid && line.find(profile) == std::string::npos) continue;
        if (line.find(" --type=renderer") != std::string::npos) ++pageProcesses;
        if (line.find(" --type=gpu-process") != std::string::npos ||
            line.find("--utility-sub-type=network.mojom.NetworkService") != std::string::npos)
            helpers.push_back(line);
    }
    // This is an upper bound, so the test also passes when the process for the interface pages is
    // not there.
    EXPECT_LE(pageProcesses, 2);
    EXPECT_TRUE(helpers.empty()) << helpers.front();
    webView_.reset();
    browser.shutdown();
}

// The real and effective user of a process, from its status file.
std::optional<std::pair<long, long>> processUser(pid_t pid) {
    // A process that has gone has no status file; the loop then reads nothing and the result is
    // empty.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        long real = -1, effective = -1;
        // sscanf returns how many fields it filled, so 2 is reached only on the Uid line. The
        // space in the pattern matches any white space, the file's tab included.
        if (std::sscanf(line.c_str(), "Uid: %ld %ld", &real, &effective) == 2)
            return std::pair{real, effective};
    }
    return std::nullopt;
}

TEST_F(WKWebViewTest, AProgramRunAsRootStartsTheBrowserAsAnUnprivilegedUserAndLogsWhetherItIsSandboxed) {
    if (::geteuid() != 0) GTEST_SKIP() << "the program does not run as root";
    auto& browser = WebKit::detail::Browser::shared();
    browser.shutdown();
    // The expected user and sandbox come from the code that decides them, so the test holds on
    // machines with a sandbox and on those without.
    const auto expected = WebKit::detail::ChromiumProcess::confinement();
    ASSERT_TRUE(expected.user) << expected.description;
    // The capture has to exist before the browser starts, because the line looked for below is
    // logged at the start.
    Foundation::LogCapture log;
    const auto pid = blankPageInANewBrowser();
    ASSERT_TRUE(pid);

    // Both numbers count: a process that had changed only its effective user could go back to its
    // real one.
    EXPECT_EQ(processUser(*pid), std::pair(65534L, 65534L));
    const auto arguments = procEntries(*pid, "cmdline");
    const bool unsandboxed = std::ranges::find(arguments, "--no-sandbox") != arguments.end();
    EXPECT_EQ(unsandboxed, !expected.sandbox);
    EXPECT_TRUE(log.contains(expected.sandbox ? "runs as user 65534, with its sandbox"
                                              : "runs as user 65534, without its sandbox"));
    std::optional<std::filesystem::path> profile;
    for (const auto& argument : arguments) {
        if (argument.starts_with("--user-data-dir=")) profile = argument.substr(16);
    }
    ASSERT_TRUE(profile);
    struct stat info {};
    ASSERT_EQ(::stat(profile->c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    // The mask 077 picks the bits of the group and of all others, and none of them may be set; the
    // owner's own bits are not looked at.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the profile is its user's alone";
    webView_.reset();
    browser.shutdown();
    EXPECT_FALSE(std::filesystem::exists(*profile)) << *profile;
}

}  // namespace

}  // namespace WKWebViewTests
