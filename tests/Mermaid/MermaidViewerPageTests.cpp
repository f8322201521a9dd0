/*
 * Loads the bundled viewer page into a web view, calls its script functions and reads their
 * answers as text. The fixture waits until the page has loaded before a test body starts, and each
 * script call then runs to its end on the main actor. The tests follow a diagram from drawing to
 * PNG export, let one run overtake another, and feed the page sources that try to break out of it.
 * The page is loaded once per test, so what one run leaves behind is there for the next run in the
 * same test.
 */
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "tests/Mermaid/HostileDiagrams.hpp"
#include "tests/Mermaid/MermaidTestSupport.hpp"

namespace MermaidViewerPageTests {

namespace {

using namespace std::chrono_literals;
using Concurrency::MainActor;

// The viewer page's contract, as the viewer screen calls it.
class MermaidViewerPageTest : public ::testing::Test, public WebKit::WKNavigationDelegate {
  protected:
    void SetUp() override {
        MermaidTest::resetScreenAndTheme();
        const auto page = Foundation::Bundle::main().path("MermaidViewer", "html");
        ASSERT_TRUE(page) << "Missing MermaidViewer.html";
        webView_ = std::make_shared<WebKit::WKWebView>(UIKit::CGRect{{0, 0}, {393, 700}});
        webView_->setOpaque(false);
        // The test framework owns the fixture, so the deleter does nothing; a normal one would
        // destroy the fixture a second time.
        self_ = std::shared_ptr<WebKit::WKNavigationDelegate>(this, [](auto*) {});
        webView_->setNavigationDelegate(self_);
        // The second URL is the folder the page may read from, which lets it load files that lie
        // beside it.
        webView_->loadFileURL(Foundation::URL::fileURLWithPath(*page),
                              Foundation::URL::fileURLWithPath(page->parent_path()));
        // Either delegate callback ends the wait, so a failed load is reported at once and not
        // after 90 s.
        ASSERT_TRUE(MainActor::runUntil([&] { return loaded_ || failed_; }, 90s));
        ASSERT_TRUE(loaded_);
    }
    void TearDown() override {
        // The view goes first; draining then runs what is still queued on the main actor while the
        // fixture, which is also the delegate, exists.
        webView_.reset();
        MainActor::drain();
    }
    void webViewDidFinish(WebKit::WKWebView&, const std::shared_ptr<WebKit::WKNavigation>&) override {
        loaded_ = true;
    }
    void webViewDidFail(WebKit::WKWebView&, const std::shared_ptr<WebKit::WKNavigation>&,
                        const WebKit::WKError&) override {
        failed_ = true;
    }

    WebKit::WKWebView::ScriptResult call(const std::string& body,
                                         std::map<std::string, Foundation::JSONValue> args = {}) {
        // The lambda holds its own copies of the view, the body and the arguments, so the task
        // does not depend on the caller's temporaries.
        auto handle = Concurrency::spawnOnMainActor(
            [view = webView_, body, args]() { return view->callAsyncJavaScript(body, args); });
        EXPECT_TRUE(Concurrency::runUntilFinished(handle, 60s));
        return *handle.result();
    }

    // The script catches a rejection and returns it, so success and failure both come back as
    // strings to compare. Anything else becomes "<not text>", which makes a comparison fail with a
    // readable value.
    std::string run(const std::string& source) {
        auto result = call("try {\n  return await runMermaid(mermaidString)\n} catch (e) {\n  return e\n}",
                           {{"mermaidString", Foundation::JSONValue(boost::json::value(source))}});
        if (!result || !result->has_value() || !(*result)->value().is_string()) return "<not text>";
        return std::string((*result)->value().as_string());
    }

    // Works like run, but returns the picture as a data URL, or the page's error text when there
    // is nothing to export.
    std::string exportPng() {
        auto result =
            call("try {\n  return await getPngDataURL({ isDark: false })\n} catch (e) {\n  return e\n}");
        if (!result || !result->has_value() || !(*result)->value().is_string()) return "<not text>";
        return std::string((*result)->value().as_string());
    }

    std::shared_ptr<WebKit::WKWebView> webView_;
    std::shared_ptr<WebKit::WKNavigationDelegate> self_;
    bool loaded_ = false;
    bool failed_ = false;
};

TEST_F(MermaidViewerPageTest, RunsDrawOnceExportAsPNGAndReportTheirOutcomeAsText) {
    EXPECT_EQ(exportPng(), "NO_IMAGE_RENDERED");
    const std::string source = "flowchart LR\n  A[Open the viewer] --> B[Pinch to zoom] --> C[Save]";
    EXPECT_EQ(run(source), "FINISHED");
    EXPECT_EQ(run(source), "NO_CHANGES");

    auto shown = Concurrency::spawnOnMainActor([view = webView_]() { return view->takeSnapshot(); });
    ASSERT_TRUE(Concurrency::runUntilFinished(shown, 60s));
    ASSERT_TRUE(*shown.result()) << shown.result()->error().description();
    // The three dereferences step through the task's result, the value inside it, and the image
    // that value points to.
    MermaidTest::writeSnapshot("mermaid-viewer-page", ***shown.result());

    const auto url = exportPng();
    const std::string prefix = "data:image/png;base64,";
    // rfind with position 0 tests only the start of the string, and the message is cut to 40
    // characters because the URL holds a whole picture.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url.substr(0, 40);
    const auto bytes = Foundation::Data::base64Encoded(url.substr(prefix.size()));
    ASSERT_TRUE(bytes);
    const auto image = UIKit::UIImage::fromRasterData(bytes->vector());
    ASSERT_TRUE(image);
    // Drawn for a light background: the corner is white.
    const auto corner = image->pixelColor(1, 1);
    EXPECT_GT(corner.red, 0.95);
    EXPECT_GT(corner.alpha, 0.95);
    MermaidTest::writeSnapshot("mermaid-viewer-export", *image);

    // The edge has no target, so the source cannot be parsed; the page answers with an error text
    // even though an earlier diagram was drawn.
    EXPECT_EQ(run("flowchart TD\n  A -->"), "FAILED_TO_RUN_MERMAID");
}

TEST_F(MermaidViewerPageTest, ANewerRunAbandonsTheOneStillDrawing) {
    // Neither call is awaited before the other starts, so the second begins while the first is
    // still pending. Each has its own catch, which keeps the first one's rejection from ending the
    // script before both outcomes are collected.
    auto body =
        "const first = runMermaid(a).catch(e => e);\n"
        "const second = runMermaid(b).catch(e => e);\n"
        "return [await first, await second];";
    auto result = call(body, {{"a", Foundation::JSONValue(boost::json::value("graph TD; A-->B"))},
                              {"b", Foundation::JSONValue(boost::json::value("graph TD; C-->D"))}});
    ASSERT_TRUE(result && result->has_value());
    const auto& outcomes = (*result)->value().as_array();
    EXPECT_EQ(outcomes.at(0).as_string(), "ABORTED");
    EXPECT_EQ(outcomes.at(1).as_string(), "FINISHED");
}

// Diagrams written to hurt: each may try to run script, load something or lead the page away, with
// its own settings or through a tap on every part of it. None succeeds, and the next diagram draws.
TEST_F(MermaidViewerPageTest, HostileDiagramsRunNoScriptLoadNothingAndLeaveTheViewerWorking) {
    // The target lies on the local machine. What the test looks for is the request being refused
    // and logged, not an answer from there.
    const auto cases = MermaidTest::hostileDiagrams("http://127.0.0.1:9/hit");
    // Not every SVG element has a click method, hence the dispatched event and the type check. The
    // pause of 50 ms gives handlers and navigations time to begin before the result is read. The
    // returned number counts leftovers: links, web references and foreignObject, the element
    // through which SVG can carry HTML.
    const std::string tapEverything =
        "for (const e of document.querySelectorAll('#diagram *')) {\n"
        "  e.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));\n"
        "  if (typeof e.click === 'function') e.click();\n"
        "}\n"
        "await new Promise(r => setTimeout(r, 50));\n"
        "return document.querySelectorAll('#diagram a, #diagram [href^=\"http\"], #diagram foreignObject').length;";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [name, source] = cases[i];
        SCOPED_TRACE(name);
        // A new capture for each case, so a refusal logged for one diagram is not charged to the
        // next.
        Foundation::LogCapture log;
        // The outcome is ignored: a hostile source may be drawn or turned down, and the checks
        // below apply either way.
        run(source);
        const auto links = call(tapEverything);
        ASSERT_TRUE(links && links->has_value()) << "the page went away";
        EXPECT_EQ((*links)->value().to_number<double>(), 0) << "the drawing kept links or HTML";
        const auto ran = call("return window.__ran === undefined && location.href.endsWith('MermaidViewer.html');");
        ASSERT_TRUE(ran && ran->has_value());
        EXPECT_TRUE((*ran)->value().as_bool()) << "a script ran or the page moved";
        // What the diagram was drawn with: its own settings changed none of the locked ones.
        const auto settings = call(
            "const c = mermaid.mermaidAPI.getConfig();\n"
            "return [c.securityLevel, !!c.htmlLabels, !!(c.flowchart && c.flowchart.htmlLabels), !!c.themeCSS];");
        ASSERT_TRUE(settings && settings->has_value());
        // The double negations in the script turn missing settings into false, so the list has the
        // same form whether a setting is off or absent.
        EXPECT_EQ(boost::json::serialize((*settings)->value()), R"(["strict",false,false,false])");
        EXPECT_FALSE(log.contains("refused a request")) << "the page asked for something outside";
        EXPECT_FALSE(log.contains("refused a navigation")) << "the page tried to leave";
        // The index makes this source differ from the previous round's, which matters because an
        // unchanged source would answer "NO_CHANGES".
        EXPECT_EQ(run("flowchart TD\n  Next" + std::to_string(i) + " --> Diagram"), "FINISHED");
    }
}

}  // namespace

}  // namespace MermaidViewerPageTests
