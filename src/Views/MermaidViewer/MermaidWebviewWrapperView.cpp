/*
 * Drives a web page that draws Mermaid source and returns the drawing as a base64 PNG. Loads are
 * asynchronous: runMermaid() first waits in pageLoaded(), and the navigation callbacks wake the
 * waiting runs through settleLoad(). A save passes the photo library a callback that runs
 * exportPngData(), which turns the page's reply into bytes or into one failure code. The export
 * does not wait for the page, so a drawing must have finished before it.
 */
#include "src/Views/MermaidViewer/MermaidWebviewWrapperView.hpp"

#include <boost/json/value.hpp>
#include <cstdlib>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "src/Views/MermaidViewer/MermaidImageFileName.hpp"
#include "src/Views/MermaidViewer/MermaidSaveReport.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/DeviceServices/PhotoLibrary.hpp"

namespace {

// A thrown value is returned instead of failing the call, so a status string thrown by the page
// meets the same comparisons as a returned one.
constexpr const char* runMermaidBody =
    "try {\n  return await runMermaid(mermaidString)\n} catch (e) {\n  return e\n}";
constexpr const char* exportBody =
    "try {\n  return await getPngDataURL({ isDark: false })\n} catch (e) {\n  return e\n}";
// As many characters as "data:image/png;base64," has; the prefix itself is not checked.
constexpr std::size_t dataURLPrefixLength = 22;

const char* const pageExportFailures[] = {"NO_IMAGE_RENDERED", "NO_SVG_ELEMENT_FOUND",
                                          "CREATE_CANVAS_CONTEXT_FAILED", "IMAGE_LOAD_ERROR",
                                          "UNKNOWN_ERROR"};

// A failed call, an absent value and a value that is not a string all give nothing. Callers test
// the result itself first when they need to tell a failed call from a reply without text.
std::optional<std::string> textResult(const WebKit::WKWebView::ScriptResult& result) {
    if (!result || !result->has_value() || !(*result)->value().is_string()) return std::nullopt;
    return std::string((*result)->value().as_string());
}

}  // namespace

MermaidWebviewWrapperView::MermaidWebviewWrapperView(const UIKit::CGRect& frame)
    : UIKit::UIView(frame),
      webView_(std::make_shared<WebKit::WKWebView>(UIKit::CGRect{{0, 0}, frame.size})) {}

// Setup is kept out of the constructor because the web view takes its delegate as a shared
// pointer, which does not exist until construction is over. The delegate is set before loadPage()
// so that the end of the load is not missed.
std::shared_ptr<MermaidWebviewWrapperView> MermaidWebviewWrapperView::make(const UIKit::CGRect& frame) {
    auto view = std::make_shared<MermaidWebviewWrapperView>(frame);
    view->addSubview(view->webView_);
    view->webView_->setNavigationDelegate(view);
    // The viewer's black background shows around and behind the drawing.
    view->webView_->setOpaque(false);
    view->webView_->setBackgroundColor(UIKit::UIColor::clear());
    view->loadPage();
    return view;
}

void MermaidWebviewWrapperView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    webView_->setFrame(bounds());
}

void MermaidWebviewWrapperView::loadPage() {
    const auto page = Foundation::Bundle::main().path("MermaidViewer", "html");
    if (!page) {
        Foundation::log(Foundation::LogLevel::error, "Missing MermaidViewer.html");
        // The page ships in the app bundle, so its absence is a packaging error and ends the
        // process.
        std::abort();
    }
    loading_ = true;
    // The second URL lets the page read its own directory, where files it refers to may lie. The
    // returned navigation is kept so that the callbacks can ignore the end of any other load.
    mermaidPageNavigation_ = webView_->loadFileURL(Foundation::URL::fileURLWithPath(*page),
                                                   Foundation::URL::fileURLWithPath(page->parent_path()));
}

void MermaidWebviewWrapperView::navigationDidFinish(const std::shared_ptr<WebKit::WKNavigation>& navigation) {
    if (navigation != mermaidPageNavigation_) return;
    // Readiness is set before the waiters wake, so a resumed run that asks again finds the page
    // ready.
    isWebViewReady_ = true;
    settleLoad(true);
}

void MermaidWebviewWrapperView::webViewDidFinish(WebKit::WKWebView&,
                                                 const std::shared_ptr<WebKit::WKNavigation>& navigation) {
    navigationDidFinish(navigation);
}

void MermaidWebviewWrapperView::webViewDidFail(WebKit::WKWebView&,
                                               const std::shared_ptr<WebKit::WKNavigation>& navigation,
                                               const WebKit::WKError& error) {
    if (navigation != mermaidPageNavigation_) return;
    Foundation::log(Foundation::LogLevel::warning,
                    "Mermaid viewer: the page did not load: " + error.description());
    settleLoad(false);
}

// The page went with its process: the next run loads it again.
void MermaidWebviewWrapperView::webViewWebContentProcessDidTerminate(WebKit::WKWebView&) {
    // Readiness goes first, so runs started during the reload wait in pageLoaded() and do not call
    // into a page that is not there yet.
    isWebViewReady_ = false;
    if (!loading_) loadPage();
}

void MermaidWebviewWrapperView::settleLoad(bool loaded) {
    loading_ = false;
    // The list is emptied before anyone is resumed: a resumed run may call pageLoaded() again and
    // append to it, and a continuation may be resumed only once.
    auto waiters = std::exchange(loadWaiters_, {});
    for (auto& waiter : waiters) waiter.resume(loaded);
}

Concurrency::Task<bool> MermaidWebviewWrapperView::pageLoaded() {
    if (isWebViewReady_.wrappedValue()) co_return true;
    // A load already under way is joined, so several waiting runs share it. After a failed load
    // the flag is clear, and the next run starts a new one.
    if (!loading_) loadPage();
    auto self = std::static_pointer_cast<MermaidWebviewWrapperView>(shared_from_this());
    auto body = [self](Concurrency::UnsafeContinuation<bool> continuation) {
        self->loadWaiters_.push_back(std::move(continuation));
    };
    co_return co_await Concurrency::withUnsafeContinuation<bool>(std::move(body));
}

Concurrency::Task<std::expected<bool, MermaidRunMermaidError>> MermaidWebviewWrapperView::runMermaid(
    std::string source) {
    // The strong reference keeps the view alive across the suspensions below.
    auto self = std::static_pointer_cast<MermaidWebviewWrapperView>(shared_from_this());
    auto waiting = pageLoaded();
    if (!co_await std::move(waiting)) co_return std::unexpected(MermaidRunMermaidError::unknown);
    // The source travels as a named argument and is not pasted into the script, so its quotes and
    // line breaks need no escaping.
    std::map<std::string, Foundation::JSONValue> arguments{
        {"mermaidString", Foundation::JSONValue(boost::json::value(source))}};
    auto call = self->webView_->callAsyncJavaScript(runMermaidBody, std::move(arguments));
    const auto result = co_await std::move(call);
    if (!result) co_return std::unexpected(MermaidRunMermaidError::unknown);
    const auto text = textResult(result);
    if (!text) co_return std::unexpected(MermaidRunMermaidError::invalidResultType);
    if (*text == "NO_CHANGES") co_return false;
    if (*text == "FINISHED") co_return true;
    if (*text == "ABORTED") co_return std::unexpected(MermaidRunMermaidError::aborted);
    if (*text == "FAILED_TO_RUN_MERMAID")
        co_return std::unexpected(MermaidRunMermaidError::failedToRunMermaid);
    co_return std::unexpected(MermaidRunMermaidError::unknown);
}

void MermaidWebviewWrapperView::failSave(const std::string& code, std::int64_t messageId,
                                         std::int64_t mermaidId, bool isInline) {
    // The outer optional is set and the inner one is empty: an explicit absence of a trace id,
    // distinct from an unset outer value.
    const std::optional<std::optional<std::string>> noTraceId{std::optional<std::string>{}};
    Toast::shared().show(Foundation::localizedString("mermaidSaveFailed"), noTraceId, code);
    reportMermaidSaveResult(messageId, mermaidId, isInline, code);
}

Concurrency::Task<std::optional<Foundation::Data>> MermaidWebviewWrapperView::exportPngData(
    std::int64_t messageId, std::int64_t mermaidId, bool isInline) {
    auto self = std::static_pointer_cast<MermaidWebviewWrapperView>(shared_from_this());
    auto call = self->webView_->callAsyncJavaScript(exportBody);
    const auto result = co_await std::move(call);
    if (!result) {
        self->failSave(unexpectedError, messageId, mermaidId, isInline);
        co_return std::nullopt;
    }
    const auto text = textResult(result);
    if (!text) {
        self->failSave(nilResult, messageId, mermaidId, isInline);
        co_return std::nullopt;
    }
    // Failure codes are matched before the prefix is cut. "CREATE_CANVAS_CONTEXT_FAILED" has 28
    // characters, so cutting 22 would leave "FAILED" to be decoded as image data.
    for (const char* failure : pageExportFailures) {
        if (*text == failure) {
            self->failSave(failure, messageId, mermaidId, isInline);
            co_return std::nullopt;
        }
    }
    // For "data:image/png;base64,iVBO", 26 characters long, the payload is "iVBO", which decodes
    // to 3 bytes. A text of 22 characters or fewer gives an empty payload and ends as EMPTY_DATA.
    const std::string_view payload = text->size() > dataURLPrefixLength
                                         ? std::string_view(*text).substr(dataURLPrefixLength)
                                         : std::string_view();
    // No bytes are as useless as bytes that do not decode: neither is an image.
    auto bytes = Foundation::Data::base64Encoded(payload);
    if (!bytes || bytes->isEmpty()) {
        self->failSave(emptyData, messageId, mermaidId, isInline);
        co_return std::nullopt;
    }
    co_return std::move(bytes);
}

Concurrency::Task<void> MermaidWebviewWrapperView::saveImage(
    std::shared_ptr<UIKit::UIViewController> presenter, std::optional<std::string> content,
    std::int64_t mermaidId, bool isInline) {
    auto self = std::static_pointer_cast<MermaidWebviewWrapperView>(shared_from_this());
    if (self->isSaving_) co_return;
    // Set before the first suspension, so a second tap finds it. Each return below must clear it,
    // or later saves would be ignored.
    self->isSaving_ = true;
    if (!content) {
        self->failSave(missingSource, self->messageId, mermaidId, isInline);
        self->isSaving_ = false;
        co_return;
    }
    // The lock holds the screen until the save ends. If the screen is already gone, the save stops
    // without a toast or report.
    auto owner = self->delegate.lock();
    if (!owner) {
        self->isSaving_ = false;
        co_return;
    }
    // Copied now because a render during the save may change the member, and the report must name
    // the message the save began with.
    const std::int64_t messageId = self->messageId;
    // The callback owns a copy of the source, so the name still matches it if another diagram is
    // drawn meanwhile.
    auto fileName = [source = *content]() -> std::optional<std::string> {
        return mermaidImageFileName(source);
    };
    auto data = [self, messageId, mermaidId, isInline]() {
        return self->exportPngData(messageId, mermaidId, isInline);
    };
    // The ids are read from the screen now and held by value, so the callback does not need the
    // screen later.
    auto onError = [messageId = owner->messageId(), id = owner->mermaidId(),
                    inline_ = owner->isInline()](const Photos::PHPhotosError& error) {
        reportMermaidSaveFailure(error, messageId, id, inline_);
    };
    auto screen = presenter ? presenter : owner->viewerViewController();
    auto saving = PhotoLibrary::shared().saveToPhotos(std::move(screen), std::move(fileName), std::move(data),
                                                      std::move(onError));
    const bool saved = co_await std::move(saving);
    // Success is told once the library holds the image; every failure was told where it happened.
    if (saved) reportMermaidSaveResult(messageId, mermaidId, isInline, std::nullopt);
    self->isSaving_ = false;
}
