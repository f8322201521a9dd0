#include "platform/webkit/WKWebView.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "platform/webkit/detail/ChromiumProcess.hpp"

namespace WebKit {

namespace {

using detail::Browser;
namespace json = boost::json;

// The one binding through which the page's message handlers post to the app.
constexpr const char* webViewBindingName = "__vantorelPostMessage";

std::string stringField(const json::object& object, std::string_view key) {
    if (const auto* v = object.if_contains(key); v && v->is_string()) return std::string(v->as_string());
    return {};
}

const json::object* objectField(const json::object& object, std::string_view key) {
    if (const auto* v = object.if_contains(key); v && v->is_object()) return &v->as_object();
    return nullptr;
}

bool isScriptIdentifier(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool letter = std::isalpha(c) || c == '_' || c == '$';
        if (!(letter || (i > 0 && std::isdigit(c)))) return false;
    }
    return true;
}

// Defines window.webkit.messageHandlers.<name>.postMessage for each handler, before the page runs.
std::string handlerShim(const std::vector<std::string>& names) {
    json::array list;
    for (const auto& n : names) list.emplace_back(n);
    // In a page process that has just been swapped in, the binding can arrive after the document's
    // first scripts have run: posts wait for it, in order, for a few seconds.
    return "(() => {\n"
           "  const waiting = [];\n"
           "  let tries = 0;\n"
           "  const flush = () => {\n"
           "    const binding = globalThis." +
           std::string(webViewBindingName) +
           ";\n"
           "    if (typeof binding === 'function') {\n"
           "      while (waiting.length) binding(waiting.shift());\n"
           "    } else if (tries++ < 200) {\n"
           "      setTimeout(flush, 20);\n"
           "    }\n"
           "  };\n"
           "  const post = (text) => {\n"
           "    waiting.push(text);\n"
           "    if (waiting.length === 1) flush();\n"
           "  };\n"
           "  const handlers = {};\n"
           "  for (const name of " +
           json::serialize(list) +
           ") {\n"
           "    handlers[name] = Object.freeze({ postMessage(body) {\n"
           "      post(JSON.stringify({ name, body: body === undefined ? null : body }));\n"
           "    } });\n"
           "  }\n"
           "  Object.defineProperty(globalThis, 'webkit', {\n"
           "    value: Object.freeze({ messageHandlers: Object.freeze(handlers) }), configurable: false });\n"
           "})();";
}

// What a thrown value or a failed evaluation says.
std::string exceptionText(const json::object& details) {
    if (const auto* exception = objectField(details, "exception")) {
        if (const auto* value = exception->if_contains("value"); value && value->is_string()) {
            return std::string(value->as_string());
        }
        if (auto text = stringField(*exception, "description"); !text.empty()) return text;
    }
    auto text = stringField(details, "text");
    return text.empty() ? "the script threw" : text;
}

std::filesystem::path normalised(const std::filesystem::path& path) {
    std::error_code error;
    auto result = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

// Both paths normalised.
bool isInside(const std::filesystem::path& f, const std::filesystem::path& root) {
    if (f == root) return true;
    auto rootText = root.string();
    if (!rootText.empty() && rootText.back() != '/') rootText.push_back('/');
    return f.string().rfind(rootText, 0) == 0;
}

// A page file as the browser would type one of its own, by its extension.
std::string_view contentTypeOf(const std::filesystem::path& file) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".css", "text/css"},          {".gif", "image/gif"},         {".htm", "text/html; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},                        {".jpeg", "image/jpeg"},
        {".jpg", "image/jpeg"},        {".js", "text/javascript"},    {".json", "application/json"},
        {".mjs", "text/javascript"},   {".png", "image/png"},         {".svg", "image/svg+xml"},
        {".ttf", "font/ttf"},          {".txt", "text/plain"},        {".wasm", "application/wasm"},
        {".webp", "image/webp"},       {".woff", "font/woff"},        {".woff2", "font/woff2"},
    };
    auto extension = file.extension().string();
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, type] : types)
        if (name == extension) return type;
    return "application/octet-stream";
}

// A page's files are never more than a few megabytes; past this the file is refused, not read.
constexpr std::uintmax_t pageFileLimit = 64u << 20;

// The file's bytes as the browser takes a response body, or nothing when it cannot be read.
std::optional<std::string> pageFileBody(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || !std::filesystem::is_regular_file(file, error) || size > pageFileLimit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return Foundation::Data(bytes.data(), bytes.size()).base64EncodedString();
}

}  // namespace

struct WKWebView::State : std::enable_shared_from_this<WKWebView::State> {
    using SessionResult = std::expected<std::string, WKError>;

    WKWebView* owner = nullptr;
    WKWebViewConfiguration configuration;
    std::weak_ptr<WKNavigationDelegate> delegate;
    bool opaque = true;

    // The page's tab in the browser.
    std::string contextId;
    std::string startTargetId;  // the browser's start tab, when the page lives in it
    std::string sessionId;
    std::uint64_t generation = 0;
    bool settingUp = false;
    std::vector<Concurrency::UnsafeContinuation<SessionResult>> sessionWaiters;
    std::optional<UIKit::CGSize> appliedSize;
    std::optional<bool> appliedOpaque;
    std::optional<std::vector<std::string>> installedHandlers;
    std::string shimIdentifier;

    // The load in progress.
    std::shared_ptr<WKNavigation> navigation;
    std::string awaitedLoader;
    std::set<std::string> loadedLoaders;
    Concurrency::TimerToken navigationTimer;
    std::optional<Foundation::URL> url;
    std::filesystem::path readAccess;
    // The document of a load from a string, answered in place of its address.
    std::optional<std::string> htmlDocument;

    // What the window shows of the page; a page in a window keeps the browser from being ended unused.
    bool inWindow = false;
    bool displayWanted = false;
    bool displayRunning = false;
    std::optional<UIKit::CGSize> laidOutSize;
    // The page's touch points: the view's touches with their ids and places on the page.
    std::map<const UIKit::UITouch*, std::pair<std::int64_t, UIKit::CGPoint>> touchPoints;
    std::int64_t nextTouchId = 0;
    // Touch input sent and not yet answered; scripts and pictures wait for it.
    int inputsInFlight = 0;
    // Whether the tab drops input: from its set-up until the view's first touch. The page takes the
    // view's touches and nothing else, such as the pointer that the headless-only program reports at
    // the page's corner as its first page loads.
    bool inputIgnored = false;
    std::vector<Concurrency::UnsafeContinuation<bool>> inputWaiters;

    std::chrono::milliseconds timeout() const { return configuration.timeout; }

    bool hasLiveSession() const {
        auto& browser = Browser::shared();
        return !sessionId.empty() && generation == browser.generation() && browser.isRunning();
    }

    Concurrency::Task<Browser::Result> command(std::string method, json::object params) {
        auto task = Browser::shared().send(std::move(method), std::move(params), sessionId, timeout());
        co_return co_await std::move(task);
    }

    // Sends without waiting; only to the browser the page lives in.
    void fireAndForget(std::string method, json::object params, std::string session) {
        if (!Browser::shared().isRunning() || generation != Browser::shared().generation()) return;
        auto limit = timeout();
        auto body = [method = std::move(method), params = std::move(params), session = std::move(session),
                     limit]() -> Concurrency::Task<void> {
            auto task = Browser::shared().send(method, params, session, limit, false);
            (void)co_await std::move(task);
        };
        (void)Concurrency::spawnOnMainActor(std::move(body));
    }

    static Concurrency::Task<SessionResult> ensureSession(std::shared_ptr<State> self) {
        if (self->hasLiveSession()) co_return self->sessionId;
        if (self->settingUp) {
            auto body = [self](Concurrency::UnsafeContinuation<SessionResult> c) {
                self->sessionWaiters.push_back(std::move(c));
            };
            co_return co_await Concurrency::withUnsafeContinuation<SessionResult>(std::move(body));
        }
        self->settingUp = true;
        const auto endsBefore = Browser::shared().unaskedEnds();
        auto task = setUpSession(self);
        auto result = co_await std::move(task);
        if (!result && result.error().code == WKError::Code::browserExited && self->owner &&
            Browser::shared().unaskedEnds() > endsBefore) {
            // A browser that ends unasked while a web view's page is being made (it can die as it starts)
            // is started once more before the page reports a failure; one shut down stays so.
            Foundation::log(Foundation::LogLevel::info, "web view: starting the browser again for the page");
            auto again = setUpSession(self);
            result = co_await std::move(again);
        }
        self->settingUp = false;
        auto waiters = std::move(self->sessionWaiters);
        self->sessionWaiters.clear();
        for (auto& w : waiters) w.resume(SessionResult(result));
        co_return result;
    }

    // A tab with the page's requests routed through the app: the new browser's start tab for its first
    // page (in the profile's own store, which no other page shares: the tab goes with its page), else a
    // new tab in a data store of its own.
    static Concurrency::Task<SessionResult> setUpSession(std::shared_ptr<State> self) {
        self->dropSession();
        auto& browser = Browser::shared();
        const auto limit = self->timeout();

        auto startTask = browser.takeStartTab(limit);
        auto startResult = co_await std::move(startTask);
        auto startTab = VT_CO_TRY(std::move(startResult));
        auto generation = browser.generation();
        std::string contextId;
        std::string targetId;
        std::string sessionId;
        if (startTab) {
            targetId = std::move(startTab->targetId);
            sessionId = std::move(startTab->sessionId);
        } else {
            json::object contextParams;
            contextParams["disposeOnDetach"] = true;
            auto contextTask = browser.send("Target.createBrowserContext", std::move(contextParams), "", limit);
            auto contextResult = co_await std::move(contextTask);
            auto context = VT_CO_TRY(std::move(contextResult));
            generation = browser.generation();
            contextId = stringField(context, "browserContextId");

            json::object targetParams;
            targetParams["url"] = "about:blank";
            targetParams["browserContextId"] = contextId;
            auto targetTask = browser.send("Target.createTarget", std::move(targetParams), "", limit);
            auto targetResult = co_await std::move(targetTask);
            auto target = VT_CO_TRY(std::move(targetResult));
            targetId = stringField(target, "targetId");
            // The browser attached the app to the tab as it made it.
            auto attachedTask = browser.attachedSession(targetId, limit);
            auto attached = co_await std::move(attachedTask);
            sessionId = VT_CO_TRY(std::move(attached));
        }

        // A start tab is closed with its page; a made tab goes with its data store.
        self->startTargetId = contextId.empty() ? targetId : std::string();
        self->contextId = contextId;
        self->sessionId = sessionId;
        self->generation = generation;
        std::weak_ptr<State> weak = self;
        browser.setSessionHandler(self->sessionId,
                                  [weak](const std::string& method, const json::object& params) {
                                      if (auto s = weak.lock()) s->onEvent(method, params);
                                  });

        std::vector<std::pair<std::string, json::object>> setup;
        setup.emplace_back("Page.enable", json::object{});
        setup.emplace_back("Runtime.enable", json::object{});
        json::object lifecycle;
        lifecycle["enabled"] = true;
        setup.emplace_back("Page.setLifecycleEventsEnabled", std::move(lifecycle));
        json::object pattern;
        pattern["urlPattern"] = "*";
        pattern["requestStage"] = "Request";
        json::array patterns;
        patterns.push_back(std::move(pattern));
        json::object fetch;
        fetch["patterns"] = std::move(patterns);
        setup.emplace_back("Fetch.enable", std::move(fetch));
        // Pages take touches (and the pointer events made from them) only with touch switched on.
        json::object touch;
        touch["enabled"] = true;
        touch["maxTouchPoints"] = 5;
        setup.emplace_back("Emulation.setTouchEmulationEnabled", std::move(touch));
        setup.emplace_back("Input.setIgnoreInputEvents", json::object{{"ignore", true}});
        self->inputIgnored = true;
        json::object binding;
        binding["name"] = webViewBindingName;
        setup.emplace_back("Runtime.addBinding", std::move(binding));
        // The page's message handlers and background go along too, so that a first load finds
        // nothing left to prepare.
        const auto names = self->configuration.userContentController->handlerNames();
        json::object shim;
        shim["source"] = handlerShim(names);
        const auto shimAt = setup.size();
        setup.emplace_back("Page.addScriptToEvaluateOnNewDocument", std::move(shim));
        const bool opaque = self->opaque;
        setup.emplace_back("Emulation.setDefaultBackgroundColorOverride", backgroundParams(opaque));
        std::optional<UIKit::CGSize> size;
        if (self->owner) {
            if (auto metrics = metricsParams(self->owner->bounds().size)) {
                size = self->owner->bounds().size;
                setup.emplace_back("Emulation.setDeviceMetricsOverride", std::move(*metrics));
            }
        }
        // All sent at once: the browser takes a session's commands in order, and a round trip each
        // would hold up the first page of a new browser.
        std::vector<Concurrency::TaskHandle<Browser::Result>> sent;
        for (auto& [method, params] : setup) {
            sent.push_back(Concurrency::spawnOnMainActor(
                [self, method = std::move(method), params = std::move(params)]() mutable {
                    return self->command(std::move(method), std::move(params));
                }));
        }
        std::optional<WKError> failed;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            auto done = co_await sent[i].value();
            if (!done && !failed) failed = done.error();
            if (done && i == shimAt) self->shimIdentifier = stringField(*done, "identifier");
        }
        if (failed) co_return std::unexpected(*failed);
        self->installedHandlers = names;
        self->appliedOpaque = opaque;
        self->appliedSize = size;
        co_return self->sessionId;
    }

    void closeTab(const std::string& context, const std::string& startTarget) {
        json::object params;
        if (!context.empty()) {
            params["browserContextId"] = context;
            fireAndForget("Target.disposeBrowserContext", std::move(params), "");
        } else if (!startTarget.empty()) {
            params["targetId"] = startTarget;
            fireAndForget("Target.closeTarget", std::move(params), "");
        }
    }

    // Forgets the tab (the browser, or the tab alone, has gone or is replaced).
    void dropSession() {
        if (sessionId.empty()) return;
        Browser::shared().removeSessionHandler(sessionId);
        closeTab(contextId, startTargetId);
        forgetTab();
    }
    // What was known of the tab and set up in it.
    void forgetTab() {
        sessionId.clear();
        contextId.clear();
        startTargetId.clear();
        appliedSize.reset();
        appliedOpaque.reset();
        installedHandlers.reset();
        shimIdentifier.clear();
        loadedLoaders.clear();
    }

    // The page laid out at a view size and the screen's scale; nothing for a size too small to show.
    static std::optional<json::object> metricsParams(UIKit::CGSize size) {
        if (size.width < 1 || size.height < 1) return std::nullopt;
        json::object metrics;
        metrics["width"] = static_cast<std::int64_t>(std::lround(size.width));
        metrics["height"] = static_cast<std::int64_t>(std::lround(size.height));
        metrics["deviceScaleFactor"] = static_cast<double>(UIKit::UIScreen::main().scale());
        metrics["mobile"] = false;
        return metrics;
    }

    // A transparent background where the page draws nothing, or the page's own.
    static json::object backgroundParams(bool opaque) {
        json::object params;
        if (!opaque) params["color"] = json::object{{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}};
        return params;
    }

    // Brings the page's size, background and message handlers in line with the view.
    static Concurrency::Task<std::optional<WKError>> prepare(std::shared_ptr<State> self, bool handlers) {
        // The size and the background go out together with the handlers' script: each is a round trip,
        // and the first page of a new browser waits for all of them.
        using Sent = Concurrency::TaskHandle<Browser::Result>;
        std::optional<Sent> sizing, background;
        std::optional<UIKit::CGSize> size;
        if (self->owner) {
            const auto wanted = self->owner->bounds().size;
            auto metrics = metricsParams(wanted);
            if (metrics && self->appliedSize != wanted) {
                size = wanted;
                sizing = Concurrency::spawnOnMainActor([self, metrics = std::move(*metrics)]() mutable {
                    return self->command("Emulation.setDeviceMetricsOverride", std::move(metrics));
                });
            }
        }
        const bool opaque = self->opaque;
        if (self->appliedOpaque != opaque) {
            auto params = backgroundParams(opaque);
            background = Concurrency::spawnOnMainActor([self, params = std::move(params)]() mutable {
                return self->command("Emulation.setDefaultBackgroundColorOverride", std::move(params));
            });
        }
        std::optional<WKError> failed;
        if (handlers) {
            const auto names = self->configuration.userContentController->handlerNames();
            if (self->installedHandlers != names) {
                if (!self->shimIdentifier.empty()) {
                    json::object remove;
                    remove["identifier"] = self->shimIdentifier;
                    auto task = self->command("Page.removeScriptToEvaluateOnNewDocument", std::move(remove));
                    (void)co_await std::move(task);
                    self->shimIdentifier.clear();
                }
                json::object add;
                add["source"] = handlerShim(names);
                auto task = self->command("Page.addScriptToEvaluateOnNewDocument", std::move(add));
                auto added = co_await std::move(task);
                if (!added) {
                    failed = added.error();
                } else {
                    self->shimIdentifier = stringField(*added, "identifier");
                    self->installedHandlers = names;
                }
            }
        }
        if (sizing) {
            auto done = co_await sizing->value();
            if (!done && !failed) failed = done.error();
            if (done) self->appliedSize = size;
        }
        if (background) {
            auto done = co_await background->value();
            if (!done && !failed) failed = done.error();
            if (done) self->appliedOpaque = opaque;
        }
        if (failed) co_return failed;
        co_return std::nullopt;
    }

    static Concurrency::Task<void> navigate(std::shared_ptr<State> self,
                                            std::shared_ptr<WKNavigation> navigation, Foundation::URL url) {
        auto sessionTask = ensureSession(self);
        auto session = co_await std::move(sessionTask);
        if (navigation != self->navigation) co_return;
        if (!session) {
            self->failNavigation(session.error());
            co_return;
        }
        auto prepareTask = prepare(self, true);
        if (auto error = co_await std::move(prepareTask)) {
            if (navigation == self->navigation) self->failNavigation(*error);
            co_return;
        }
        if (navigation != self->navigation) co_return;
        json::object params;
        params["url"] = url.absoluteString();
        auto task = self->command("Page.navigate", std::move(params));
        auto started = co_await std::move(task);
        if (navigation != self->navigation) co_return;
        if (!started) {
            self->failNavigation(started.error());
            co_return;
        }
        if (auto text = stringField(*started, "errorText"); !text.empty()) {
            self->failNavigation(WKError{WKError::Code::navigationFailed, text});
            co_return;
        }
        self->awaitedLoader = stringField(*started, "loaderId");
        if (self->loadedLoaders.count(self->awaitedLoader)) self->finishNavigation();
    }

    std::shared_ptr<WKNavigation> startNavigation(const Foundation::URL& target) {
        navigationTimer.cancel();
        auto next = std::make_shared<WKNavigation>();
        navigation = next;
        awaitedLoader.clear();
        std::weak_ptr<State> weak = weak_from_this();
        navigationTimer = Concurrency::MainActor::postAfter(timeout(), [weak, next] {
            auto self = weak.lock();
            if (!self || self->navigation != next) return;
            self->failNavigation(WKError{WKError::Code::timedOut, "the page did not finish loading in time"});
        });
        (void)Concurrency::spawnOnMainActor(
            [self = shared_from_this(), next, target]() { return navigate(self, next, target); });
        return next;
    }

    void finishNavigation() {
        navigationTimer.cancel();
        auto finished = std::exchange(navigation, nullptr);
        awaitedLoader.clear();
        if (!finished || !owner) return;
        if (auto d = delegate.lock()) d->webViewDidFinish(*owner, finished);
        wantDisplay();
    }

    // Asks for a new picture of the page for the window; pictures are taken one after the other.
    void wantDisplay() {
        if (!owner || !owner->window()) return;
        displayWanted = true;
        if (displayRunning) return;
        displayRunning = true;
        (void)Concurrency::spawnOnMainActor([self = shared_from_this()] { return updateDisplay(self); });
    }

    // No picture is taken while a load is in progress: one taken as the page's process is swapped can
    // hang until the time limit. The load's end asks for a picture.
    static Concurrency::Task<void> updateDisplay(std::shared_ptr<State> self) {
        while (self->displayWanted && self->owner && self->owner->window() && self->hasLiveSession() &&
               !self->navigation) {
            self->displayWanted = false;
            auto task = snapshot(self, {}, false);
            auto picture = co_await std::move(task);
            if (!picture) {
                Foundation::log(Foundation::LogLevel::warning,
                                "web view: no picture of the page: " + picture.error().description());
                break;
            }
            if (self->owner) self->owner->layer()->contents = *picture;
        }
        self->displayWanted = false;
        self->displayRunning = false;
    }

    // Hands the view's touches of one phase to the page. The protocol lifts only every point at
    // once: a finger lifted while others stay lifts them all and puts the others down again.
    void sendTouches(const std::set<UIKit::UITouch*>& touches, UIKit::UITouchPhase phase) {
        if (!owner) return;
        bool changed = false;
        for (auto* touch : touches) {
            const auto point = touch->locationInView(owner);
            if (phase == UIKit::UITouchPhase::began) {
                touchPoints[touch] = {nextTouchId++, point};
                changed = true;
            } else if (auto it = touchPoints.find(touch); it != touchPoints.end()) {
                it->second.second = point;
                changed = true;
            }
        }
        if (!changed) return;
        const bool lifted = phase == UIKit::UITouchPhase::ended || phase == UIKit::UITouchPhase::cancelled;
        if (lifted) {
            for (auto* touch : touches) touchPoints.erase(touch);
        }
        if (!hasLiveSession()) return;
        if (lifted) {
            dispatchTouch(phase == UIKit::UITouchPhase::cancelled ? "touchCancel" : "touchEnd", false);
            if (!touchPoints.empty()) dispatchTouch("touchStart", true);
        } else {
            dispatchTouch(phase == UIKit::UITouchPhase::began ? "touchStart" : "touchMove", true);
        }
    }

    void dispatchTouch(const char* type, bool withPoints) {
        json::array points;
        if (withPoints) {
            for (const auto& [touch, entry] : touchPoints) {
                json::object p;
                p["id"] = entry.first;
                p["x"] = static_cast<double>(entry.second.x);
                p["y"] = static_cast<double>(entry.second.y);
                points.push_back(std::move(p));
            }
        }
        // Sent before the touch, and taken before it: a session's commands are taken in order.
        if (inputIgnored) {
            inputIgnored = false;
            fireAndForget("Input.setIgnoreInputEvents", json::object{{"ignore", false}}, sessionId);
        }
        json::object params;
        params["type"] = type;
        params["touchPoints"] = std::move(points);
        ++inputsInFlight;
        auto body = [self = shared_from_this(), params = std::move(params)]() -> Concurrency::Task<void> {
            auto task = self->command("Input.dispatchTouchEvent", params);
            auto done = co_await std::move(task);
            if (!done) {
                Foundation::log(Foundation::LogLevel::warning,
                                "web view: touch input refused: " + done.error().description());
            }
            if (--self->inputsInFlight == 0) {
                auto waiters = std::exchange(self->inputWaiters, {});
                for (auto& w : waiters) w.resume(true);
            }
            self->wantDisplay();
        };
        (void)Concurrency::spawnOnMainActor(std::move(body));
    }

    void failNavigation(const WKError& error) {
        navigationTimer.cancel();
        auto failed = std::exchange(navigation, nullptr);
        awaitedLoader.clear();
        if (!failed) return;
        Foundation::log(Foundation::LogLevel::warning, "web view: load failed: " + error.description());
        if (!owner) return;
        if (auto d = delegate.lock()) d->webViewDidFail(*owner, failed, error);
        wantDisplay();
    }

    void pageProcessEnded() {
        const bool hadSession = !sessionId.empty();
        if (hadSession) Browser::shared().removeSessionHandler(sessionId);
        forgetTab();
        if (navigation)
            failNavigation(WKError{WKError::Code::webContentProcessTerminated, "the page's process ended"});
        if (!hadSession || !owner) return;
        if (auto d = delegate.lock()) d->webViewWebContentProcessDidTerminate(*owner);
    }

    // The file a request names, when it lies in the page's own folder; nothing from the network or
    // elsewhere on disk.
    std::optional<std::filesystem::path> loadableFile(const std::string& requestURL) const {
        const auto parsed = Foundation::URL::fromString(requestURL);
        if (!parsed || !parsed->isFileURL() || readAccess.empty()) return std::nullopt;
        auto file = normalised(parsed->filePath());
        if (!isInside(file, readAccess)) return std::nullopt;
        return file;
    }

    // The document of the load in progress (loadFileURL, reload), and no other.
    bool isAwaitedDocument(const std::string& requestURL) const {
        if (!navigation || !url) return false;
        if (requestURL == url->absoluteString()) return true;
        const auto parsed = Foundation::URL::fromString(requestURL);
        return parsed && parsed->isFileURL() && url->isFileURL() &&
               normalised(parsed->filePath()) == normalised(url->filePath());
    }

    void onRequestPaused(const json::object& params) {
        const auto requestId = stringField(params, "requestId");
        std::string requestURL;
        if (const auto* request = objectField(params, "request")) requestURL = stringField(*request, "url");
        json::object reply;
        reply["requestId"] = requestId;
        // A page stays on its own document: a link or a script that leads elsewhere is cancelled,
        // which leaves the page as it is (a refused load would show an error page instead).
        if (stringField(params, "resourceType") == "Document" && !isAwaitedDocument(requestURL)) {
            Foundation::log(Foundation::LogLevel::warning, "web view: refused a navigation away from the page");
            reply["errorReason"] = "Aborted";
            fireAndForget("Fetch.failRequest", std::move(reply), sessionId);
            return;
        }
        if (htmlDocument && stringField(params, "resourceType") == "Document" &&
            isAwaitedDocument(requestURL)) {
            reply["responseCode"] = 200;
            json::array headers;
            headers.push_back(json::object{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}});
            reply["responseHeaders"] = std::move(headers);
            reply["body"] =
                Foundation::Data(htmlDocument->data(), htmlDocument->size()).base64EncodedString();
            fireAndForget("Fetch.fulfillRequest", std::move(reply), sessionId);
            return;
        }
        if (const auto file = loadableFile(requestURL)) {
            handOverFile(std::move(reply), *file);
            return;
        }
        Foundation::log(Foundation::LogLevel::warning,
                        "web view: refused a request outside the page's folder");
        reply["errorReason"] = "BlockedByClient";
        fireAndForget("Fetch.failRequest", std::move(reply), sessionId);
    }

    // The browser may run as a user who cannot read the app's files (the app, as root, hands it to an
    // unprivileged user): the app reads each file the page may load and hands the bytes over. On the
    // main thread: a page's files are read once per load, and work left on a pool thread could outlive
    // the main thread's queue at exit.
    void handOverFile(json::object reply, const std::filesystem::path& file) {
        auto bytes = pageFileBody(file);
        if (!bytes) {
            Foundation::log(Foundation::LogLevel::warning, "web view: a page file could not be read");
            reply["errorReason"] = "Failed";
            fireAndForget("Fetch.failRequest", std::move(reply), sessionId);
            return;
        }
        reply["responseCode"] = 200;
        json::array headers;
        headers.push_back(json::object{{"name", "Content-Type"}, {"value", contentTypeOf(file)}});
        reply["responseHeaders"] = std::move(headers);
        reply["body"] = std::move(*bytes);
        fireAndForget("Fetch.fulfillRequest", std::move(reply), sessionId);
    }

    void onBindingCalled(const json::object& params) {
        if (stringField(params, "name") != webViewBindingName) return;
        boost::system::error_code error;
        auto payload = json::parse(stringField(params, "payload"), error);
        if (error || !payload.is_object()) return;
        const auto& object = payload.as_object();
        WKScriptMessage message;
        message.name = stringField(object, "name");
        if (const auto* body = object.if_contains("body")) message.body = Foundation::JSONValue(*body);
        configuration.userContentController->deliver(message);
    }

    void onEvent(const std::string& method, const json::object& params) {
        if (method == "Fetch.requestPaused") {
            onRequestPaused(params);
        } else if (method == "Runtime.bindingCalled") {
            onBindingCalled(params);
        } else if (method == "Page.lifecycleEvent") {
            if (stringField(params, "name") != "load") return;
            const auto loader = stringField(params, "loaderId");
            loadedLoaders.insert(loader);
            if (navigation && !awaitedLoader.empty() && loader == awaitedLoader) finishNavigation();
        } else if (method == "Runtime.exceptionThrown") {
            if (const auto* details = objectField(params, "exceptionDetails")) {
                Foundation::log(Foundation::LogLevel::warning, "web view page: " + exceptionText(*details));
            }
        } else if (method == "Inspector.targetCrashed") {
            Foundation::log(Foundation::LogLevel::warning, "web view: the page's process crashed");
            auto context = contextId;
            auto startTarget = startTargetId;
            pageProcessEnded();
            closeTab(context, startTarget);
        } else if (method == "Target.detachedFromTarget") {
            pageProcessEnded();
        }
    }

    // Returns once the page has taken every touch sent so far (each waits at most the time limit).
    static Concurrency::Task<void> inputHandled(std::shared_ptr<State> self) {
        if (self->inputsInFlight == 0) co_return;
        auto body = [self](Concurrency::UnsafeContinuation<bool> c) {
            self->inputWaiters.push_back(std::move(c));
        };
        (void)co_await Concurrency::withUnsafeContinuation<bool>(std::move(body));
    }

    static ScriptResult scriptValue(const Browser::Result& reply) {
        if (!reply) return std::unexpected(reply.error());
        if (const auto* details = objectField(*reply, "exceptionDetails")) {
            return std::unexpected(WKError{WKError::Code::javaScriptException, exceptionText(*details)});
        }
        const auto* result = objectField(*reply, "result");
        if (!result) return std::optional<Foundation::JSONValue>();
        if (const auto* value = result->if_contains("value"))
            return std::optional(Foundation::JSONValue(*value));
        return std::optional<Foundation::JSONValue>();
    }

    static Concurrency::Task<ScriptResult> evaluate(std::shared_ptr<State> self, std::string expression,
                                                    bool await) {
        auto sessionTask = ensureSession(self);
        auto session = co_await std::move(sessionTask);
        VT_CO_TRY(std::move(session));
        auto prepareTask = prepare(self, false);
        if (auto error = co_await std::move(prepareTask)) co_return std::unexpected(*error);
        auto inputTask = inputHandled(self);
        co_await std::move(inputTask);
        json::object params;
        params["expression"] = std::move(expression);
        params["awaitPromise"] = await;
        params["returnByValue"] = true;
        auto task = self->command("Runtime.evaluate", std::move(params));
        auto reply = co_await std::move(task);
        // What the script changed shows in the window.
        self->wantDisplay();
        co_return scriptValue(reply);
    }

    // A picture for the window stays inside the viewport: capturing beyond it resizes the page for
    // a moment, and a page that fits its content to its size would lose the user's zoom.
    static Concurrency::Task<SnapshotResult> snapshot(std::shared_ptr<State> self,
                                                      WKSnapshotConfiguration config,
                                                      bool beyondViewport = true) {
        auto sessionTask = ensureSession(self);
        auto session = co_await std::move(sessionTask);
        VT_CO_TRY(std::move(session));
        auto prepareTask = prepare(self, false);
        if (auto error = co_await std::move(prepareTask)) co_return std::unexpected(*error);
        auto inputTask = inputHandled(self);
        co_await std::move(inputTask);
        const auto bounds = self->owner ? self->owner->bounds() : UIKit::CGRect{};
        const auto rect = config.rect.value_or(UIKit::CGRect{{0, 0}, bounds.size});
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            co_return std::unexpected(
                WKError{WKError::Code::protocolError, "nothing to snapshot: empty rectangle"});
        }
        const double scale = config.snapshotWidth ? *config.snapshotWidth / rect.size.width : 1.0;
        json::object clip;
        clip["x"] = rect.origin.x;
        clip["y"] = rect.origin.y;
        clip["width"] = rect.size.width;
        clip["height"] = rect.size.height;
        clip["scale"] = scale;
        json::object params;
        params["format"] = "png";
        params["clip"] = std::move(clip);
        params["captureBeyondViewport"] = beyondViewport;
        auto task = self->command("Page.captureScreenshot", std::move(params));
        auto replyResult = co_await std::move(task);
        auto reply = VT_CO_TRY(std::move(replyResult));
        const auto bytes = Foundation::Data::base64Encoded(stringField(reply, "data"));
        std::shared_ptr<const UIKit::UIImage> image;
        if (bytes) image = UIKit::UIImage::fromRasterData(bytes->vector(), UIKit::UIScreen::main().scale());
        if (!image)
            co_return std::unexpected(WKError{WKError::Code::protocolError, "the snapshot is not an image"});
        co_return image;
    }
};

WKWebView::WKWebView(const UIKit::CGRect& frame, WKWebViewConfiguration configuration)
    : UIKit::UIView(frame), state_(std::make_shared<State>()) {
    state_->owner = this;
    state_->configuration = std::move(configuration);
    if (!state_->configuration.userContentController) {
        state_->configuration.userContentController = std::make_shared<WKUserContentController>();
    }
}

WKWebView::~WKWebView() {
    if (state_->inWindow) Browser::shared().notePageShown(false);
    state_->owner = nullptr;
    state_->navigationTimer.cancel();
    state_->navigation.reset();
    state_->dropSession();
}

const WKWebViewConfiguration& WKWebView::configuration() const {
    return state_->configuration;
}

void WKWebView::setTimeout(std::chrono::milliseconds timeout) {
    state_->configuration.timeout = timeout;
}

void WKWebView::setNavigationDelegate(std::weak_ptr<WKNavigationDelegate> delegate) {
    state_->delegate = std::move(delegate);
}

bool WKWebView::isOpaque() const {
    return state_->opaque;
}
void WKWebView::setOpaque(bool opaque) {
    state_->opaque = opaque;
}

std::shared_ptr<WKNavigation> WKWebView::loadFileURL(const Foundation::URL& url,
                                                     const Foundation::URL& readAccessURL) {
    Concurrency::MainActor::assertIsolated();
    state_->url = url;
    state_->htmlDocument.reset();
    state_->readAccess =
        readAccessURL.isFileURL() ? normalised(readAccessURL.filePath()) : std::filesystem::path();
    return state_->startNavigation(url);
}

std::shared_ptr<WKNavigation> WKWebView::loadHTMLString(std::string html, const Foundation::URL& baseURL) {
    Concurrency::MainActor::assertIsolated();
    state_->url = baseURL;
    state_->htmlDocument = std::move(html);
    state_->readAccess.clear();
    return state_->startNavigation(baseURL);
}

std::shared_ptr<WKNavigation> WKWebView::reload() {
    Concurrency::MainActor::assertIsolated();
    if (!state_->url) return nullptr;
    return state_->startNavigation(*state_->url);
}

std::optional<Foundation::URL> WKWebView::url() const {
    return state_->url;
}

Concurrency::Task<WKWebView::ScriptResult> WKWebView::callAsyncJavaScript(
    std::string functionBody, std::map<std::string, Foundation::JSONValue> arguments) {
    std::string names;
    std::string values;
    for (const auto& [name, value] : arguments) {
        if (!isScriptIdentifier(name)) {
            auto failed = [name]() -> Concurrency::Task<ScriptResult> {
                co_return std::unexpected(
                    WKError{WKError::Code::javaScriptException, "bad argument name " + name});
            };
            return failed();
        }
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += name;
        values += value.serialized();
    }
    auto expression = "(async function(" + names + ") {\n" + functionBody + "\n})(" + values + ")";
    return State::evaluate(state_, std::move(expression), true);
}

Concurrency::Task<WKWebView::ScriptResult> WKWebView::evaluateJavaScript(std::string script) {
    return State::evaluate(state_, std::move(script), false);
}

Concurrency::Task<WKWebView::SnapshotResult> WKWebView::takeSnapshot(WKSnapshotConfiguration configuration) {
    return State::snapshot(state_, configuration);
}

void WKWebView::startBrowserProcess() {
    Concurrency::MainActor::assertIsolated();
    (void)Browser::shared().start();
}

void WKWebView::prepareBrowserProcess() { detail::ChromiumProcess::prepareConfinement(); }

void WKWebView::endBrowserProcess() {
    Browser::shared().shutdownForExit();
}

bool WKWebView::isUpdatingDisplay() const {
    return state_->displayRunning || state_->displayWanted;
}

void WKWebView::touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent*) {
    state_->sendTouches(touches, UIKit::UITouchPhase::began);
}
void WKWebView::touchesMoved(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent*) {
    state_->sendTouches(touches, UIKit::UITouchPhase::moved);
}
void WKWebView::touchesEnded(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent*) {
    state_->sendTouches(touches, UIKit::UITouchPhase::ended);
}
void WKWebView::touchesCancelled(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent*) {
    state_->sendTouches(touches, UIKit::UITouchPhase::cancelled);
}

void WKWebView::didMoveToWindow() {
    const bool inWindow = window() != nullptr;
    if (inWindow != state_->inWindow) {
        state_->inWindow = inWindow;
        Browser::shared().notePageShown(inWindow);
    }
    state_->wantDisplay();
}

void WKWebView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const auto size = bounds().size;
    if (state_->laidOutSize == size) return;
    state_->laidOutSize = size;
    state_->wantDisplay();
}

}  // namespace WebKit
