/*
 * Renders one diagram at a time in a web page. `generate` records the request and starts a
 * coroutine that calls the page's script; the call's return only says that the script was started,
 * and the outcome comes later as a script message to `handleReply`. A failed call leads to one
 * reload and a second try, and a failed render may lead to one try with quoted labels. Every
 * ending goes through `finish`, which clears the state and calls the completion. Request ids tell
 * apart the calls to the page, and `render_` tells apart the renders that suspended coroutines
 * belong to.
 */
#include "src/Mermaid/MermaidGenerationWebView.hpp"

#include <boost/json/value.hpp>
#include <cstdlib>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/VTMarkdownUtils/MermaidLabelQuoting.hpp"
#include "src/foundation/SafeContinuation.hpp"

namespace {

// A missing key and a value of another type both give nullopt.
std::optional<std::string> stringValue(const boost::json::object& body, std::string_view key) {
    if (const auto* v = body.if_contains(key); v && v->is_string()) return std::string(v->as_string());
    return std::nullopt;
}

bool allStrings(const boost::json::object& body) {
    for (const auto& entry : body) {
        if (!entry.value().is_string()) return false;
    }
    return true;
}

}  // namespace

MermaidGenerationWebView::MermaidGenerationWebView(int id) : id(id) {}

MermaidGenerationWebView::~MermaidGenerationWebView() {
    replyTimer_.cancel();
}

// Two steps, because `shared_from_this` and `weak_from_this` in `setUp` work only once a shared
// pointer owns the object.
std::shared_ptr<MermaidGenerationWebView> MermaidGenerationWebView::make(int id) {
    auto view = std::shared_ptr<MermaidGenerationWebView>(new MermaidGenerationWebView(id));
    view->setUp();
    return view;
}

void MermaidGenerationWebView::setUp() {
    WebKit::WKWebViewConfiguration configuration;
    configuration.userContentController->add(shared_from_this(), messageHandlerName);
    // At the size of its renders from the start: the first render finds the page laid out already.
    inner = std::make_shared<WebKit::WKWebView>(
        UIKit::CGRect{{0, 0}, containerSize(currentMermaidOrientation())}, configuration);
    loadPage();
    inner->setOpaque(false);
    inner->setNavigationDelegate(weak_from_this());
}

void MermaidGenerationWebView::loadPage() {
    const auto page = Foundation::Bundle::main().path("MermaidGenerator", "html");
    if (!page) {
        Foundation::log(Foundation::LogLevel::error, "Missing MermaidGenerator.html");
        std::abort();
    }
    // The second URL grants read access to the page's whole folder, so the page can load files
    // that lie beside it.
    const auto url = Foundation::URL::fileURLWithPath(*page);
    currentNavigation = inner->loadFileURL(url, Foundation::URL::fileURLWithPath(page->parent_path()));
}

void MermaidGenerationWebView::navigationDidFinish(const std::shared_ptr<WebKit::WKNavigation>& navigation) {
    navigationEnded(navigation);
}

void MermaidGenerationWebView::navigationEnded(const std::shared_ptr<WebKit::WKNavigation>& navigation) {
    // The end of a navigation that a reload has since replaced must not wake whoever waits for the
    // new one.
    if (navigation != currentNavigation) return;
    currentNavigation = nullptr;
    if (onNavigationOver) {
        auto callback = onNavigationOver;  // it may install another one
        callback();
    }
}

void MermaidGenerationWebView::webViewDidFinish(WebKit::WKWebView&,
                                                const std::shared_ptr<WebKit::WKNavigation>& navigation) {
    navigationDidFinish(navigation);
}

void MermaidGenerationWebView::webViewDidFail(WebKit::WKWebView&,
                                              const std::shared_ptr<WebKit::WKNavigation>& navigation,
                                              const WebKit::WKError& error) {
    Foundation::log(Foundation::LogLevel::warning,
                    "Mermaid generator page did not load: " + error.description());
    // A failed load also counts as over; otherwise a coroutine waiting for the reload would stay
    // suspended.
    navigationEnded(navigation);
}

void MermaidGenerationWebView::webViewWebContentProcessDidTerminate(WebKit::WKWebView&) {
    // A reply that was awaited can no longer come.
    if (isWorking && !wipRequestId.empty()) {
        finish(generation(std::unexpected(MermaidGenerationError::invokeFailed("the page's process ended"))));
    }
}

void MermaidGenerationWebView::userContentControllerDidReceive(WebKit::WKUserContentController&,
                                                               const WebKit::WKScriptMessage& message) {
    handleReply(message);
}

// Reads the request from `wipParams`, so it has to run before `finish` resets them. In
// `finish(generation(...))` the argument is complete before the body starts.
MermaidGeneration MermaidGenerationWebView::generation(
    std::expected<MermaidGenerationOutput, MermaidGenerationError> result) const {
    return MermaidGeneration{wipParams.value_or(MermaidGenerationParams{}), wipTheme,
                             containerSize(wipOrientation), std::move(result)};
}

void MermaidGenerationWebView::generate(const MermaidGenerationParams& params,
                                        MermaidGenerationParams::Completion completion) {
    Concurrency::MainActor::assertIsolated();
    // A request made during a render is dropped and its completion is not called, so callers have
    // to wait until `isWorking` is false.
    if (isWorking) return;
    isWorking = true;
    wipParams = params;
    // Theme and orientation are fixed here for the whole render: the second try, the repaired call
    // and the reported result all use these values, even if the system's change meanwhile.
    wipTheme = currentMermaidTheme();
    wipOrientation = currentMermaidOrientation();
    this->completion = std::move(completion);
    // `isWorking` alone cannot tell a coroutine that its render is over, since the next render
    // sets it again; the number can.
    const auto render = ++render_;
    (void)Concurrency::spawnOnMainActor(
        [self = shared_from_this(), params, render]() { return invokeWithReload(self, params, render); });
}

// Makes one call to the page and gives an error only if the call itself failed. A value means that
// the reply is still to come or has already been handled.
Concurrency::Task<std::expected<void, WebKit::WKError>> MermaidGenerationWebView::invoke(
    MermaidGenerationParams params) {
    auto self = shared_from_this();
    auto bounds = self->inner->bounds();
    bounds.size = containerSize(self->wipOrientation);
    self->inner->setBounds(bounds);

    // The limits are in points and the page gets pixels: a width of 300 at scale 3 is passed as
    // 900.
    const auto scale = static_cast<double>(UIKit::UIScreen::main().scale());
    const auto maxSize = maxGenerationSize(self->wipOrientation);
    // Each call gets a new id, second tries and repairs included, so a late reply to the first
    // call cannot pass for one to the second.
    const auto requestId = std::to_string(++self->nextRequest_);
    std::map<std::string, Foundation::JSONValue> arguments;
    arguments.emplace("mermaidString", Foundation::JSONValue(boost::json::value(params.content)));
    arguments.emplace("mermaidTheme",
                      Foundation::JSONValue(boost::json::value(std::string(toRaw(self->wipTheme)))));
    arguments.emplace("maxGenerationWidth", Foundation::JSONValue(boost::json::value(maxSize.width * scale)));
    arguments.emplace("maxGenerationHeight",
                      Foundation::JSONValue(boost::json::value(maxSize.height * scale)));
    arguments.emplace("requestId", Foundation::JSONValue(boost::json::value(requestId)));
    // The reply may come before the call returns; it must find its id already awaited.
    self->wipRequestId = requestId;
    auto call = self->inner->callAsyncJavaScript(
        "generateMermaid(mermaidString, mermaidTheme, maxGenerationWidth, maxGenerationHeight, requestId)",
        std::move(arguments));
    auto result = co_await std::move(call);
    if (!result) {
        // While this was suspended, another call may have put its own id here, which must stay.
        if (self->wipRequestId == requestId) self->wipRequestId.clear();
        co_return std::unexpected(result.error());
    }
    // If the reply came before the call returned, the id is already cleared or replaced, and no
    // timer is needed.
    if (self->wipRequestId == requestId) self->awaitReply(requestId);
    co_return std::expected<void, WebKit::WKError>();
}

void MermaidGenerationWebView::awaitReply(const std::string& requestId) {
    replyTimer_.cancel();
    // A weak pointer, so that a pending timer does not keep the view alive.
    std::weak_ptr<MermaidGenerationWebView> weak = weak_from_this();
    replyTimer_ = Concurrency::MainActor::postAfter(replyTimeout, [weak, requestId] {
        auto self = weak.lock();
        // The id is compared too, so a timer set for one call cannot end a later one.
        if (!self || !self->isWorking || self->wipRequestId != requestId) return;
        Foundation::log(Foundation::LogLevel::warning, "Mermaid generator page gave no reply in time");
        self->finish(
            self->generation(std::unexpected(MermaidGenerationError::invokeFailed("no reply in time"))));
    });
}

// Static, with its arguments by value: the coroutine's frame then owns the view and the request
// across each suspension, after the lambda that started it is gone.
Concurrency::Task<void> MermaidGenerationWebView::invokeWithReload(
    std::shared_ptr<MermaidGenerationWebView> self, MermaidGenerationParams params, std::uint64_t render) {
    auto first = self->invoke(params);
    auto called = co_await std::move(first);
    // Checked after every wait: the render may have ended meanwhile, and another may have begun.
    // After a successful call nothing is left to do here, as the reply or the timer ends the
    // render.
    if (called || self->render_ != render || !self->isWorking) co_return;

    auto reloadBody = [self](std::shared_ptr<SafeContinuation<void>> continuation) {
        // Set before the reload starts, so the end of the navigation finds it in place.
        self->onNavigationOver = [continuation] { continuation->resume(); };
        self->currentNavigation = self->inner->reload();
        // Without a navigation no end would ever be reported, so the wait is ended here.
        if (!self->currentNavigation) continuation->resume();
    };
    co_await withSafeContinuation<void>("reload()", std::move(reloadBody));
    if (self->render_ != render || !self->isWorking) co_return;

    auto second = self->invoke(params);
    auto again = co_await std::move(second);
    if (again || self->render_ != render || !self->isWorking) co_return;
    self->finish(self->generation(std::unexpected(MermaidGenerationError::invokeFailed(
        again.error().description() + " + " + std::string(toRaw(self->wipTheme)) + " + " + params.content))));
}

// Makes a single call without a reload, since the page has just shown by its reply that it runs.
Concurrency::Task<void> MermaidGenerationWebView::invokeRepaired(
    std::shared_ptr<MermaidGenerationWebView> self, MermaidGenerationParams params, std::uint64_t render) {
    auto call = self->invoke(params);
    auto called = co_await std::move(call);
    if (called || self->render_ != render || !self->isWorking) co_return;
    self->finish(self->generation(
        std::unexpected(MermaidGenerationError::invokeFailed(called.error().description()))));
}

void MermaidGenerationWebView::handleReply(const WebKit::WKScriptMessage& message) {
    // `generate` sets the request and the completion together and `finish` takes both away, so
    // this normally reaches no callback and only resets the state.
    if (!wipParams) {
        finish(MermaidGeneration{
            MermaidGenerationParams{"", 0, 0, "", false, [](const MermaidGeneration&) {}}, wipTheme,
            containerSize(wipOrientation), std::unexpected(MermaidGenerationError::missingParams())});
        return;
    }
    const auto& value = message.body.value();
    const auto* body = value.if_object();
    // Only the reply to the call in flight counts: a late one of an earlier call is dropped.
    const auto requestId = body ? stringValue(*body, "requestId") : std::nullopt;
    if (!requestId || wipRequestId.empty() || *requestId != wipRequestId) {
        Foundation::log(Foundation::LogLevel::info, "Mermaid generator: dropped a reply to an earlier call");
        return;
    }
    // Cleared before the reply is read, so a second message with the same id is dropped.
    wipRequestId.clear();
    replyTimer_.cancel();
    // A reply whose id is missing or no string was dropped above. This catches a matching one with
    // another field of the wrong type, such as a numeric status.
    if (!allStrings(*body)) {
        finish(generation(std::unexpected(MermaidGenerationError::missingMessageBody())));
        return;
    }
    const auto status = stringValue(*body, "status");
    const auto reason = stringValue(*body, "reason");
    const auto text = stringValue(*body, "message");
    // An absent optional equals no string, so a reply without a status falls through to
    // `unknownStatus` with an empty payload.
    if (status == "success") {
        // Tested before the image is decoded, because this success carries nothing to draw.
        if (reason == "EMPTY_SVG_RENDERED") {
            finish(generation(MermaidGenerationOutput::empty()));
            return;
        }
        if (text) {
            if (auto bytes = Foundation::Data::base64Encoded(*text)) {
                if (auto image = UIKit::UIImage::fromRasterData(bytes->vector())) {
                    finish(generation(MermaidGenerationOutput::nonempty(std::move(image), std::move(*bytes),
                                                                        wipParams->content)));
                    return;
                }
            }
        }
        // Reached when the text is missing, is not valid base64 or does not decode to an image;
        // the text itself becomes the payload.
        finish(generation(std::unexpected(MermaidGenerationError::base64ToImageError(text.value_or("")))));
        return;
    }
    if (status == "failed") {
        if (reason == "RENDER_FAILED" && wipParams->canTryFix) {
            auto repaired = *wipParams;
            repaired.content = VTMarkdownUtils::quoteMermaidLabels(wipParams->content);
            // Limits the repair to one: if the quoted source fails too, the next reply takes the
            // `renderFailed` branch.
            repaired.canTryFix = false;
            // From here on the results name the quoted source as their request.
            wipParams = repaired;
            // The number is kept, not raised: the repair belongs to the same render, with
            // `isWorking` still set and the same completion waiting.
            const auto render = render_;
            (void)Concurrency::spawnOnMainActor([self = shared_from_this(), repaired, render]() {
                return invokeRepaired(self, repaired, render);
            });
            return;
        }
        if (reason == "RENDER_FAILED") {
            finish(generation(std::unexpected(MermaidGenerationError::renderFailed(text.value_or("")))));
        } else if (reason == "WIP") {
            finish(generation(std::unexpected(MermaidGenerationError::wip())));
        } else {
            finish(generation(
                std::unexpected(MermaidGenerationError::unknownFailedReason(reason.value_or("")))));
        }
        return;
    }
    finish(generation(std::unexpected(MermaidGenerationError::unknownStatus(status.value_or("")))));
}

// The state is cleared before the callback runs, so the callback may call `generate` at once
// without being turned away.
void MermaidGenerationWebView::finish(MermaidGeneration generation) {
    isWorking = false;
    wipParams.reset();
    wipRequestId.clear();
    replyTimer_.cancel();
    // Coroutines of this render that are still suspended see a different number when they resume
    // and stop.
    ++render_;
    // Taken out of the member first, so it runs at most once and a completion installed by the
    // callback is not overwritten.
    auto callback = std::exchange(completion, nullptr);
    if (callback) callback(generation);
}
