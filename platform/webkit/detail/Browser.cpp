/*
 * Runs one browser process for the program and turns its message stream into awaitable results. A
 * command goes from send through the pipe, waits in pending_ under its number, and is resumed by
 * settle when receive sees that number, when its timer fires, or when the session or browser ends.
 * Tabs follow a second path: attached records them and settleAttachWaits answers whoever waits for
 * one. The pipe's callbacks hop to the main actor before touching any of this state, so no locks
 * are used. Whenever the process ends through closed or shutdown, all waits are failed and all
 * session handlers are told.
 */
#include "platform/webkit/detail/Browser.hpp"

#include <unistd.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdlib>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/webkit/detail/DevToolsPipe.hpp"

namespace WebKit::detail {

// One connection to one browser process. Browser holds it in link_, waiting commands hold copies,
// and the pipe's callbacks hold it weakly. Comparing it with link_ tells whether a late message
// comes from the current process or from an earlier one.
struct Browser::Link {
    std::unique_ptr<DevToolsPipe> pipe;
    bool closed = false;
};

Browser& Browser::shared() {
    // Never destroyed: web views may still be released by other objects' destructors at exit. The
    // browser process itself ends at exit.
    static Browser* const browser = [] {
        auto* b = new Browser();
        // atexit takes a plain function pointer, so the lambda captures nothing and fetches the
        // object through shared(), which is fully set up by then.
        std::atexit([] { Browser::shared().endProcessAtExit(); });
        return b;
    }();
    return *browser;
}

void Browser::endProcessAtExit() {
    // Nothing runs the waits any more: only the process and its threads go. Commands still waiting
    // hold the link too, so the pipe (and with it the process and its profile) goes by itself.
    exiting_ = true;
    if (link_) {
        link_->closed = true;
        // The pipe is reset by hand because dropping link_ alone would leave it alive for as long
        // as a waiting command holds a copy of the link.
        link_->pipe.reset();
    }
    link_.reset();
}

Browser::Browser() = default;

Browser::~Browser() {
    // The timers' callbacks hold this object's address, so each one is cancelled before the maps
    // they look into go away.
    idleTimer_.cancel();
    // Pending waits belong to tasks that can no longer run; they go with their continuations.
    for (auto& [id, pending] : pending_) pending.timer.cancel();
    pending_.clear();
    for (auto& [id, wait] : attachWaits_) wait.timer.cancel();
    attachWaits_.clear();
    link_.reset();
}

// A configured name is returned unchecked, and a wrong one shows up as an error from launch.
// Without a setting, the first packaged path that exists and can be run wins, and the bare default
// name is left for launch to look up on PATH.
std::string Browser::executable() {
    if (auto chosen = Foundation::Settings::shared().string(executableSettingKey)) return *chosen;
    for (const auto* packaged : packagedExecutables)
        if (ChromiumProcess::resolveExecutable(packaged)) return packaged;
    return defaultExecutable;
}

bool Browser::isRunning() const {
    return link_ && !link_->closed;
}

std::optional<pid_t> Browser::pid() const {
    if (!isRunning()) return std::nullopt;
    return link_->pipe->pid();
}

// Returns nothing when a browser is running afterwards, whether it was there already or was just
// launched. Success means that the process was spawned, not that it has answered: messages sent
// from here on simply wait in the pipe.
std::optional<WKError> Browser::ensureStarted() {
    if (isRunning()) return std::nullopt;
    if (exiting_) return WKError{WKError::Code::browserUnavailable, "the program is ending"};
    link_.reset();
    auto process = ChromiumProcess::launch(executable());
    if (!process) {
        Foundation::log(Foundation::LogLevel::error, "web view: " + process.error());
        return WKError{WKError::Code::browserUnavailable, process.error()};
    }
    auto link = std::make_shared<Link>();
    // The callbacks go to the pipe, which the link owns. A strong pointer in them would close a
    // circle and keep the process alive for good.
    std::weak_ptr<Link> weak = link;
    // The text is parsed before the hop to the main actor, so a large answer does not hold up the
    // main thread. Text that is not valid JSON is dropped.
    auto onMessage = [this, weak](std::string text) {
        boost::system::error_code error;
        auto message = boost::json::parse(text, error);
        if (error) return;
        Concurrency::MainActor::post([this, weak, message = std::move(message)]() mutable {
            if (auto l = weak.lock()) receive(l, std::move(message));
        });
    };
    auto onClosed = [this, weak] {
        Concurrency::MainActor::post([this, weak] {
            if (auto l = weak.lock()) closed(l);
        });
    };
    link->pipe =
        std::make_unique<DevToolsPipe>(std::move(*process), std::move(onMessage), std::move(onClosed));
    link_ = std::move(link);
    // Numbered from 1, so a startTabOffered_ of 0 means that no browser's start tab has been
    // offered yet.
    ++generation_;
    // This must come before autoAttachId_ is set, because it puts that number back to 0.
    forgetAttachments();
    // The first message, before the browser is up: it attaches the app to the tab the browser opens
    // with and to every page tab made later, each as it appears, so that no page's commands wait for a
    // round trip of their own to attach it. Its answer comes after the tabs there were listed.
    autoAttachId_ = ++nextId_;
    boost::json::object autoAttach;
    autoAttach["autoAttach"] = true;
    // New pages run at once instead of pausing until the app tells them to go on.
    autoAttach["waitForDebuggerOnStart"] = false;
    // With flat sessions, a page's messages travel on this same pipe with a sessionId beside the
    // id or method. Both send and receive depend on that form.
    autoAttach["flatten"] = true;
    autoAttach["filter"] = boost::json::array{boost::json::object{{"type", "page"}}};
    boost::json::object message;
    message["id"] = autoAttachId_;
    message["method"] = "Target.setAutoAttach";
    message["params"] = std::move(autoAttach);
    // Sent straight to the pipe without an entry in pending_ or a time limit. receive recognises
    // the answer by autoAttachId_.
    link_->pipe->send(boost::json::serialize(message));
    Foundation::log(Foundation::LogLevel::info,
                    "web view: browser started (process " + std::to_string(link_->pipe->pid()) + ")");
    return std::nullopt;
}

std::optional<WKError> Browser::start() {
    Concurrency::MainActor::assertIsolated();
    return ensureStarted();
}

// Each command takes the next number and sleeps until settle is called with it. Numbers are not
// restarted with a new browser: if the first browser used 1 to 40, the second one's attach message
// is 41, so an old number cannot match a new command.
Concurrency::Task<Browser::Result> Browser::send(std::string method, boost::json::object params,
                                                 std::string sessionId, std::chrono::milliseconds timeout,
                                                 bool startIfNeeded) {
    Concurrency::MainActor::assertIsolated();
    // Checked before ensureStarted, so that a command meant for a page that died with its browser
    // does not launch a new one.
    if (!startIfNeeded && !isRunning()) {
        co_return std::unexpected(WKError{WKError::Code::browserExited, "the browser is not running"});
    }
    if (auto error = ensureStarted()) co_return std::unexpected(*error);
    // Counted before the idle timer is armed, so the timer's snapshot already includes this
    // command.
    ++uses_;
    watchIdleness();
    const auto id = ++nextId_;
    boost::json::object message;
    message["id"] = id;
    message["method"] = method;
    message["params"] = std::move(params);
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    auto text = boost::json::serialize(message);
    // This copy lives as long as the command waits, so the link outlasts a change of link_ in the
    // meantime.
    auto link = link_;
    auto body = [this, id, link, text = std::move(text), timeout, method,
                 sessionId](Concurrency::UnsafeContinuation<Result> c) mutable {
        auto timer = Concurrency::MainActor::postAfter(timeout, [this, id, method] {
            settle(id, std::unexpected(WKError{WKError::Code::timedOut, method + " had no answer in time"}));
        });
        // The entry is stored before the text goes out, so that the answer finds it. On a timeout
        // the browser is not told, and its late answer is dropped in settle.
        pending_.emplace(id, Pending{std::move(c), std::move(timer), sessionId});
        link->pipe->send(std::move(text));
    };
    co_return co_await Concurrency::withUnsafeContinuation<Result>(std::move(body));
}

// The result has three forms: a tab, nothing when the caller should make its own, or an error. For
// example, in generation 1 the first caller gets the tab and a second gets nothing; after a
// restart generation_ is 2 while startTabOffered_ is 1, so the new browser's tab is on offer
// again.
Concurrency::Task<std::expected<std::optional<Browser::AttachedTab>, WKError>> Browser::takeStartTab(
    std::chrono::milliseconds timeout) {
    Concurrency::MainActor::assertIsolated();
    if (auto error = ensureStarted()) co_return std::unexpected(*error);
    if (startTabOffered_ == generation_) co_return std::nullopt;
    // Marked before the wait, so a second caller arriving meanwhile is turned away at once instead
    // of competing for the same tab.
    startTabOffered_ = generation_;
    const auto generation = generation_;
    auto task = attachment("", timeout);
    auto tab = co_await std::move(task);
    if (!tab) co_return std::unexpected(tab.error());
    // The browser was replaced during the wait, so the tab belonged to a process that has ended.
    if (generation != generation_) co_return std::nullopt;
    co_return *tab;
}

Concurrency::Task<std::expected<std::string, WKError>> Browser::attachedSession(
    std::string targetId, std::chrono::milliseconds timeout) {
    Concurrency::MainActor::assertIsolated();
    auto task = attachment(std::move(targetId), timeout);
    auto tab = co_await std::move(task);
    if (!tab) co_return std::unexpected(tab.error());
    // An answer without a tab arises just for an empty targetId, which asks for the start tab.
    if (!*tab) co_return std::unexpected(WKError{WKError::Code::protocolError, "the tab was not attached"});
    co_return (*tab)->sessionId;
}

// Does not start a browser: a tab being waited for belongs to the process that is running now.
Concurrency::Task<Browser::Attachment> Browser::attachment(std::string targetId,
                                                           std::chrono::milliseconds timeout) {
    if (!isRunning()) co_return std::unexpected(WKError{WKError::Code::browserExited, "the browser is not running"});
    const auto id = ++nextWait_;
    auto body = [this, id, targetId = std::move(targetId), timeout](
                    Concurrency::UnsafeContinuation<Attachment> c) mutable {
        auto timer = Concurrency::MainActor::postAfter(timeout, [this, id] {
            const auto it = attachWaits_.find(id);
            if (it == attachWaits_.end()) return;
            auto wait = std::move(it->second);
            attachWaits_.erase(it);
            wait.continuation.resume(
                Attachment(std::unexpected(WKError{WKError::Code::timedOut, "the browser attached no tab in time"})));
        });
        // Stored first and then checked by the same routine that handles new tabs, so a tab
        // attached before the call and one attached later take the same path.
        attachWaits_.emplace(id, AttachWait{std::move(targetId), std::move(c), std::move(timer)});
        settleAttachWaits(std::nullopt);  // it may be known already
    };
    co_return co_await Concurrency::withUnsafeContinuation<Attachment>(std::move(body));
}

void Browser::attached(const boost::json::object& params) {
    const auto* session = params.if_contains("sessionId");
    const auto* info = params.if_contains("targetInfo");
    if (!session || !session->is_string() || !info || !info->is_object()) return;
    // A field that is missing or not a string reads as empty, which the checks below then reject.
    const auto field = [&info](std::string_view key) -> std::string {
        const auto* v = info->as_object().if_contains(key);
        return v && v->is_string() ? std::string(v->as_string()) : std::string();
    };
    if (field("type") != "page") return;
    const auto targetId = field("targetId");
    if (targetId.empty()) return;
    attachedTabs_[targetId] = std::string(session->as_string());
    // Before the browser has listed its tabs, a blank page is the one it opened with.
    if (!tabsListed_ && !startTab_ && field("url") == "about:blank")
        startTab_ = AttachedTab{targetId, std::string(session->as_string())};
    settleAttachWaits(std::nullopt);
}

// With an error every wait ends with it; without one, just those that can be answered now. An
// unset outcome means keep waiting, while an outcome holding no tab is a real answer: the browser
// has listed its tabs and there is no start tab to give.
void Browser::settleAttachWaits(const std::optional<WKError>& error) {
    std::vector<std::pair<Concurrency::UnsafeContinuation<Attachment>, Attachment>> ready;
    for (auto it = attachWaits_.begin(); it != attachWaits_.end();) {
        std::optional<Attachment> outcome;
        if (error) {
            outcome = Attachment(std::unexpected(*error));
        } else if (it->second.targetId.empty()) {
            if (startTab_) {
                outcome = Attachment(std::optional(*startTab_));
                // Handed to one wait and then cleared, so two pages cannot end up with the same
                // tab.
                startTab_.reset();
            } else if (tabsListed_) {
                outcome = Attachment(std::optional<AttachedTab>());
            }
        } else if (const auto tab = attachedTabs_.find(it->second.targetId); tab != attachedTabs_.end()) {
            outcome = Attachment(std::optional(AttachedTab{tab->first, tab->second}));
        }
        if (!outcome) {
            ++it;
            continue;
        }
        it->second.timer.cancel();
        ready.emplace_back(std::move(it->second.continuation), std::move(*outcome));
        it = attachWaits_.erase(it);
    }
    // Resumed after the loop, since resumed code may add or remove waits and so upset the
    // iterator.
    for (auto& [continuation, outcome] : ready) continuation.resume(std::move(outcome));
}

void Browser::forgetAttachments() {
    attachedTabs_.clear();
    startTab_.reset();
    tabsListed_ = false;
    // Command numbers begin at 1, so 0 matches no message that was sent.
    autoAttachId_ = 0;
}

void Browser::settle(std::int64_t id, Result result) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;  // a late answer to a command that timed out
    auto pending = std::move(it->second);
    // Removed before resuming, so each command is answered once: an answer, a timeout or a failure
    // that comes second finds nothing.
    pending_.erase(it);
    pending.timer.cancel();
    pending.continuation.resume(std::move(result));
}

void Browser::failAll(const WKError& error) {
    // The map is emptied first, so a command sent by resumed code is not failed along with the old
    // ones.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, p] : pending) {
        p.timer.cancel();
        p.continuation.resume(Result(std::unexpected(error)));
    }
}

void Browser::failSession(const std::string& sessionId, const WKError& error) {
    // The numbers are collected first because settle erases from pending_. One that has gone by
    // its turn is skipped there.
    std::vector<std::int64_t> ids;
    for (const auto& [id, p] : pending_) {
        if (p.sessionId == sessionId) ids.push_back(id);
    }
    for (const auto id : ids) settle(id, std::unexpected(error));
}

void Browser::receive(const std::shared_ptr<Link>& link, boost::json::value message) {
    // A message posted by an earlier browser may arrive after a restart; it must not reach the new
    // one's state.
    if (link != link_ || !message.is_object()) return;
    auto& object = message.as_object();
    if (const auto* id = object.if_contains("id"); id && id->is_int64()) {
        if (id->as_int64() == autoAttachId_) {
            if (object.if_contains("error"))
                Foundation::log(Foundation::LogLevel::warning, "web view: the browser attaches no tab by itself");
            // Set even when the browser refused, so that a page waiting for the start tab is told
            // there is none instead of waiting out its time limit.
            tabsListed_ = true;
            settleAttachWaits(std::nullopt);
            return;
        }
        if (const auto* error = object.if_contains("error"); error && error->is_object()) {
            std::string text = "command refused";
            if (const auto* m = error->as_object().if_contains("message"); m && m->is_string()) {
                text = std::string(m->as_string());
            }
            settle(id->as_int64(), std::unexpected(WKError{WKError::Code::protocolError, std::move(text)}));
            return;
        }
        // An answer without a result object still counts as success and gives an empty object.
        boost::json::object result;
        if (auto* r = object.if_contains("result"); r && r->is_object()) result = std::move(r->as_object());
        settle(id->as_int64(), std::move(result));
        return;
    }
    const auto* method = object.if_contains("method");
    if (!method || !method->is_string()) return;
    const std::string name(method->as_string());
    boost::json::object params;
    if (auto* p = object.if_contains("params"); p && p->is_object()) params = std::move(p->as_object());
    // Without a sessionId of its own the event is about the browser's tabs. One that carries a
    // sessionId comes from within a page and goes on to that page's handler.
    if (name == "Target.attachedToTarget" && !object.if_contains("sessionId")) {
        attached(params);
        return;
    }
    if (name == "Target.detachedFromTarget" && !object.if_contains("sessionId")) {
        if (const auto* target = params.if_contains("targetId"); target && target->is_string()) {
            attachedTabs_.erase(std::string(target->as_string()));
            if (startTab_ && startTab_->targetId == target->as_string()) startTab_.reset();
        }
    }
    std::string session;
    if (const auto* s = object.if_contains("sessionId"); s && s->is_string()) {
        session = std::string(s->as_string());
    } else if (name == "Target.detachedFromTarget") {
        // The browser itself reports a detached page, so the session that went is named in the
        // parameters, not beside the method.
        if (const auto* s2 = params.if_contains("sessionId"); s2 && s2->is_string())
            session = std::string(s2->as_string());
    }
    if (session.empty()) return;
    if (name == "Target.detachedFromTarget") {
        // The page's waiting commands are failed before its handler hears of the detachment.
        failSession(session, WKError{WKError::Code::webContentProcessTerminated, "the page went away"});
    }
    const auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    auto handler = it->second;  // the handler may remove itself
    handler(name, params);
}

void Browser::closed(const std::shared_ptr<Link>& link) {
    // After shutdown link_ is empty or belongs to a newer browser, so an end that was asked for is
    // neither counted nor logged here.
    if (link != link_) return;
    link->closed = true;
    ++unaskedEnds_;
    // Read while the link is still held, as the pipe may go with it.
    const auto said = link->pipe->lastOutput(600);
    Foundation::log(Foundation::LogLevel::warning,
                    said.empty() ? std::string("web view: the browser process ended")
                                 : "web view: the browser process ended; its last output: " + said);
    link_.reset();
    failAll(WKError{WKError::Code::browserExited, "the browser process ended"});
    settleAttachWaits(WKError{WKError::Code::browserExited, "the browser process ended"});
    forgetAttachments();
    // Moved out first, because a handler may add or remove handlers while the loop runs.
    auto sessions = std::move(sessions_);
    sessions_.clear();
    const boost::json::object none;
    for (auto& [id, handler] : sessions) handler("Target.detachedFromTarget", none);
}

void Browser::setSessionHandler(const std::string& sessionId, EventHandler handler) {
    sessions_[sessionId] = std::move(handler);
}

void Browser::removeSessionHandler(const std::string& sessionId) {
    sessions_.erase(sessionId);
}

void Browser::notePageShown(bool shown) {
    // A count, not a flag, since several pages can be shown at once.
    shownPages_ += shown ? 1 : -1;
}

void Browser::watchIdleness() {
    if (idleWatched_) return;
    const auto setting = Foundation::Settings::shared().string(idleLimitSettingKey);
    char* end = nullptr;
    double limit = setting ? std::strtod(setting->c_str(), &end) : defaultIdleSeconds;
    // Text that is not wholly a number falls back to the default: "90" gives 90 seconds, but "90s"
    // stops at the s and gives 180.
    if (setting && (end == setting->c_str() || *end != '\0')) limit = defaultIdleSeconds;
    // Written this way round so that "nan" also turns the limit off, as zero and negative values
    // do.
    if (!(limit > 0)) return;
    idleWatched_ = true;
    const auto delay =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(limit));
    idleTimer_ = Concurrency::MainActor::postAfter(delay, [this, uses = uses_] { idleCheck(uses); });
}

// One timer a limit for the whole browser, however many commands: a browser used since it was armed
// is looked at again one limit later.
void Browser::idleCheck(std::uint64_t usesWhenArmed) {
    idleWatched_ = false;
    if (!isRunning()) return;
    if (uses_ != usesWhenArmed || !pending_.empty() || !attachWaits_.empty() || shownPages_ > 0) {
        watchIdleness();
        return;
    }
    Foundation::log(Foundation::LogLevel::info, "web view: the browser was unused for a while and is ended");
    shutdown();
}

void Browser::shutdownForExit() {
    // Set before shutdown, whose handlers may send new commands: ensureStarted then refuses them
    // instead of launching another browser.
    exiting_ = true;
    shutdown();
}

void Browser::shutdown() {
    idleTimer_.cancel();
    idleWatched_ = false;
    if (!link_) return;
    auto link = std::move(link_);
    link->closed = true;
    // Waiting commands may still hold the link, so the process ends when the last of them, failed
    // below, has let go of it.
    link.reset();
    failAll(WKError{WKError::Code::browserExited, "the browser was shut down"});
    settleAttachWaits(WKError{WKError::Code::browserExited, "the browser was shut down"});
    forgetAttachments();
    auto sessions = std::move(sessions_);
    sessions_.clear();
    const boost::json::object none;
    // Pages get the same event as for a single lost page, but with empty parameters, so a handler
    // cannot count on finding a targetId in it.
    for (auto& [id, handler] : sessions) handler("Target.detachedFromTarget", none);
}

}  // namespace WebKit::detail
