/*
 * Drives the web view that turns Mermaid source into an image, using a loaded generator page. A
 * test either leaves the page's own generateMermaid in place for true renders or swaps it, through
 * pageReplies, for a function that posts chosen messages. Results arrive through completions that
 * received_ hands out, and the tests wait until the expected number is there. Several then let the
 * main actor run on before checking, so that a surplus result would show up.
 */
#include <gtest/gtest.h>


#include "platform/concurrency/MainActor.hpp"
#include "src/Mermaid/MermaidGenerationWebView.hpp"
#include "src/Mermaid/MermaidRenderer.hpp"
#include "src/VTMarkdownUtils/MermaidLabelQuoting.hpp"
#include "tests/Mermaid/MermaidTestSupport.hpp"

namespace MermaidGenerationWebViewTests {

namespace {

using namespace std::chrono_literals;
using Concurrency::MainActor;

// SetUp makes a new web view for each test, so a replaced generateMermaid stays in force until the
// test ends and does not reach the next one.
class MermaidGenerationWebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MermaidTest::resetScreenAndTheme();
        auto making = Concurrency::spawnOnMainActor([] { return MermaidRenderer::makeWebView(0); });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use
        // webView_ without a null check. TearDown still runs, and resetting an empty pointer is
        // harmless.
        ASSERT_TRUE(Concurrency::runUntilFinished(making, 90s)) << "the generator page never loaded";
        webView_ = *making.result();
    }
    void TearDown() override {
        // The web view is let go before the drain, so work queued by its release runs here and not
        // during the next test.
        webView_.reset();
        MainActor::drain();
    }

    // The page answers each call with the replies `script` posts: a script expression over the call's
    // arguments that gives the list of message bodies, sent in order to the app's handler.
    void pageReplies(const std::string& script) {
        // The script can use the parameters by name: the shorthand {requestId, ...} sends back the
        // id of the call in progress. The replies are posted before the function returns. The
        // trailing 1 makes the evaluation's result a plain number instead of a function.
        run("window.generateMermaid = function(mermaidString, mermaidTheme, maxGenerationWidth, "
            "maxGenerationHeight, requestId) { for (const body of (" +
            script + ")) window.webkit.messageHandlers.vantorelMermaid.postMessage(body); }; 1");
    }
    // Evaluates a script in the page and waits for it. The first assertion catches a call that
    // does not finish, the second one that ends in an error. A failed assertion leaves this helper
    // alone, so the calling test carries on.
    void run(const std::string& script) {
        auto call = Concurrency::spawnOnMainActor(
            [view = webView_->inner, script]() { return view->evaluateJavaScript(script); });
        ASSERT_TRUE(Concurrency::runUntilFinished(call, 30s));
        ASSERT_TRUE(*call.result()) << call.result()->error().description();
    }
    // One render of a fixed source, through the page.
    void render(bool canTryFix = false) {
        // With canTryFix false a failed reply is the final result. With true, a failed render
        // could be tried again with quoted labels, and the page would send its replies a second
        // time.
        webView_->generate(MermaidGenerationParams{"s", 3, 1, "graph TD; A-->B", canTryFix, nullptr},
                           received_.completion());
    }

    std::shared_ptr<MermaidGenerationWebView> webView_;
    // TearDown drops the web view while this member is still alive, so a completion that runs late
    // still has somewhere to write.
    MermaidTest::Received received_;
};

TEST_F(MermaidGenerationWebViewTest, RepliesEndTheRenderWithTheResultTheyName) {
    const auto png = UIKit::UIImage::filled({3, 2}, UIKit::UIColor(1, 0, 0, 1))->pngData();
    const auto pngText = Foundation::Data(png).base64EncodedString();
    // Valid base64 whose three bytes are not an image: the text decodes and the failure comes at
    // the image step.
    const auto notImage = Foundation::Data("abc", 3).base64EncodedString();
    struct Case {
        std::string body;  // the page's reply, with the call's request id
        std::optional<MermaidGenerationError> error;  // nullopt: a success
        bool empty = false;
    };
    // EMPTY_SVG_RENDERED decides a success even when a message is present. Otherwise a message
    // that is absent or does not yield an image gives base64ToImageError with the text received.
    // An absent status or reason is reported as an empty string. A value that is not a string,
    // such as status: 1 or extra: null, spoils the whole body, even where status and reason alone
    // would name a success.
    const std::vector<Case> cases{
        {R"({requestId, status: "success", reason: "EMPTY_SVG_RENDERED", message: "x"})", std::nullopt, true},
        {R"({requestId, status: "success", message: ")" + pngText + R"("})", std::nullopt, false},
        {R"({requestId, status: "success"})", MermaidGenerationError::base64ToImageError("")},
        {R"({requestId, status: "success", message: "not base64!"})",
         MermaidGenerationError::base64ToImageError("not base64!")},
        {R"({requestId, status: "success", message: ")" + notImage + R"("})",
         MermaidGenerationError::base64ToImageError(notImage)},
        {R"({requestId, status: "failed", reason: "RENDER_FAILED", message: "Parse error"})",
         MermaidGenerationError::renderFailed("Parse error")},
        {R"({requestId, status: "failed", reason: "WIP"})", MermaidGenerationError::wip()},
        {R"({requestId, status: "failed"})", MermaidGenerationError::unknownFailedReason("")},
        {R"({requestId, status: "failed", reason: "ODD"})", MermaidGenerationError::unknownFailedReason("ODD")},
        {R"({requestId})", MermaidGenerationError::unknownStatus("")},
        {R"({requestId, status: "ok"})", MermaidGenerationError::unknownStatus("ok")},
        {R"({requestId, status: 1})", MermaidGenerationError::missingMessageBody()},
        {R"({requestId, status: "success", reason: "EMPTY_SVG_RENDERED", extra: null})",
         MermaidGenerationError::missingMessageBody()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The wait below counts results from the start of the list, so a leftover from the
        // previous case would satisfy it at once.
        received_.generations.clear();
        pageReplies("[" + c.body + "]");
        render();
        ASSERT_TRUE(received_.waitFor(1, 30s));
        // Lets anything still queued run, so a second completion for the same render would break
        // the count below.
        MainActor::drain();
        ASSERT_EQ(received_.generations.size(), 1u);
        // The next case reuses this web view, and a generate call made while it is still working
        // would be ignored.
        EXPECT_FALSE(webView_->isWorking);
        const auto& g = received_.generations.front();
        EXPECT_EQ(g.params.content, "graph TD; A-->B");
        EXPECT_EQ(g.params.mermaidId, 1);
        if (c.error) {
            ASSERT_FALSE(g.result);
            EXPECT_EQ(g.result.error(), *c.error);
        } else {
            ASSERT_TRUE(g.result) << g.result.error().description();
            EXPECT_EQ(g.result->isEmpty(), c.empty);
            if (!c.empty) {
                EXPECT_EQ(g.result->diagram()->image->pixelWidth(), 3);
                EXPECT_EQ(g.result->diagram()->data->vector(), png);
                EXPECT_EQ(g.result->diagram()->content, "graph TD; A-->B");
            }
        }
    }
}

TEST_F(MermaidGenerationWebViewTest, ALateOrForeignReplyNeverLandsUnderTheRenderInProgress) {
    // The first three replies carry a wrong id, no id, or no object at all, and are passed over.
    // The fourth has the right id and ends the render as wip. The fifth has the right id too but
    // comes after the end. Had the first, second or fifth counted, the result would be a success.
    pageReplies(R"([{requestId: "0", status: "success", reason: "EMPTY_SVG_RENDERED"},
                   {status: "success", reason: "EMPTY_SVG_RENDERED"}, "just text",
                   {requestId, status: "failed", reason: "WIP"},
                   {requestId, status: "success", reason: "EMPTY_SVG_RENDERED"}])");
    render();
    ASSERT_TRUE(received_.waitFor(1, 30s));
    MainActor::drain();
    ASSERT_EQ(received_.generations.size(), 1u);
    ASSERT_FALSE(received_.generations[0].result);
    EXPECT_EQ(received_.generations[0].result.error(), MermaidGenerationError::wip());

    // While idle a reply changes nothing, and reaches nobody.
    run(R"(window.webkit.messageHandlers.vantorelMermaid.postMessage({requestId: "1", status: "success",
           reason: "EMPTY_SVG_RENDERED"}); 1)");
    MainActor::drain();
    EXPECT_EQ(received_.generations.size(), 1u);
    EXPECT_FALSE(webView_->isWorking);
}

TEST_F(MermaidGenerationWebViewTest, AGenerateWhileRenderingIsIgnoredAndItsCompletionNeverCalled) {
    webView_->generate(MermaidGenerationParams{"s", 1, 0, "graph TD; A-->B", false, nullptr},
                       received_.completion());
    MermaidTest::Received ignored;
    // Nothing lets the main actor run between the two calls, so the first render is still in
    // progress here.
    webView_->generate(MermaidGenerationParams{"s", 1, 1, "graph TD; C-->D", false, nullptr},
                       ignored.completion());
    ASSERT_TRUE(received_.waitFor(1));
    // Gives a second render, had one been queued, time to report; an empty list checked at once
    // would show little.
    MainActor::runFor(200ms);
    EXPECT_TRUE(ignored.generations.empty());
    ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
    // Id 0 belongs to the first call; the ignored one carried 1.
    EXPECT_EQ(received_.generations[0].params.mermaidId, 0);
}

TEST_F(MermaidGenerationWebViewTest, AFailedRenderIsRetriedOnceWithQuotedLabels) {
    // Parentheses inside a square label do not parse; quoted, they do.
    const std::string fixable = "graph TD; A[call f(x)] --> B[done]";
    webView_->generate(MermaidGenerationParams{"s", 1, 0, fixable, true, nullptr}, received_.completion());
    ASSERT_TRUE(received_.waitFor(1));
    const auto& fixed = received_.generations[0];
    ASSERT_TRUE(fixed.result) << fixed.result.error().description();
    EXPECT_FALSE(fixed.result->isEmpty());
    // The completion receives the params of the retry, not those passed in: the source is the
    // quoted one, and the cleared canTryFix marks the single retry as used up.
    EXPECT_EQ(fixed.params.content, VTMarkdownUtils::quoteMermaidLabels(fixable));
    EXPECT_FALSE(fixed.params.canTryFix);

    // The arrow has no target, which quoting labels cannot mend, so the retry fails as well and
    // its error is the one delivered.
    const std::string broken = "graph TD; A-->";
    webView_->generate(MermaidGenerationParams{"s", 1, 1, broken, true, nullptr}, received_.completion());
    ASSERT_TRUE(received_.waitFor(2));
    const auto& failed = received_.generations[1];
    ASSERT_FALSE(failed.result);
    EXPECT_EQ(failed.result.error().kind(), MermaidGenerationError::Kind::renderFailed);
    EXPECT_NE(failed.result.error().payload().find("Parse error"), std::string::npos);
    EXPECT_EQ(failed.params.content, VTMarkdownUtils::quoteMermaidLabels(broken));
    EXPECT_FALSE(failed.params.canTryFix);
}

TEST_F(MermaidGenerationWebViewTest, APageThatNeverRepliesEndsTheRenderAtTheLimitAndFreesTheWebView) {
    // With an empty list generateMermaid returns normally without posting, so the call succeeds
    // and just the reply is missing.
    pageReplies("[]");
    // On manual time the reply's limit decides; the call's own limit is put out of the way.
    MainActor::setManualTime(true);
    webView_->inner->setTimeout(std::chrono::hours(1));
    render();
    // Small steps let the main actor take turns between advances. Time moves a twentieth of the
    // limit per check, and waited adds up the same amounts, so the limit is reached after about
    // twenty checks.
    const auto step = webView_->replyTimeout / 20;
    auto waited = std::chrono::milliseconds(0);
    const bool ended = MainActor::runUntil(
        [&] {
            if (!received_.generations.empty()) return true;
            MainActor::advanceTime(step);
            waited += step;
            return false;
        },
        30s);
    // Switched back before the assertion, which would otherwise leave the test early and keep
    // manual time on for the tests after it.
    MainActor::setManualTime(false);
    ASSERT_TRUE(ended);
    EXPECT_GE(waited, webView_->replyTimeout) << "ended before the limit";
    ASSERT_FALSE(received_.generations[0].result);
    EXPECT_EQ(received_.generations[0].result.error(),
              MermaidGenerationError::invokeFailed("no reply in time"));
    EXPECT_FALSE(webView_->isWorking);
}

}  // namespace

}  // namespace MermaidGenerationWebViewTests
