#pragma once

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/webkit/WKError.hpp"

namespace WebKit::detail {

class DevToolsPipe;

// The one browser process that serves every web view of the app, spoken to over its DevTools pipe.
// It starts with the first command and starts again with the first command after it died. Every
// command waits at most its time limit. A browser left unused for the idle limit, with no page shown
// in a window, is ended: its pages go as if their processes had ended, and the next command starts
// a new one. Main thread only.
class Browser {
  public:
    using Result = std::expected<boost::json::object, WKError>;
    using EventHandler = std::function<void(const std::string& method, const boost::json::object& params)>;

    static Browser& shared();

    // The setting that names the executable (a path, or a name looked up on PATH). Without it, the
    // browser's own program where the system's package puts it, else the name on PATH: the launcher
    // script a package puts on PATH runs a dozen programs before it hands over to that same program.
    // The headless-only program comes first: it has none of the desktop browser's window, toolbar
    // and profile services to build, and takes its first page in about half the time.
    static constexpr const char* executableSettingKey = "webView.browserExecutable";
    static constexpr const char* packagedExecutables[] = {"/usr/lib/chromium/chromium-headless-shell",
                                                          "/usr/lib/chromium/chromium"};
    static constexpr const char* defaultExecutable = "chromium";
    // The executable the next start runs.
    static std::string executable();
    // The setting of the idle limit in seconds (0: the browser is never ended for being unused).
    static constexpr const char* idleLimitSettingKey = "webView.browserIdleSeconds";
    static constexpr double defaultIdleSeconds = 180;

    // Sends a command (to the browser, or to an attached page when sessionId is not empty) and
    // waits for its result. Without startIfNeeded, a browser that is not running fails the command.
    Concurrency::Task<Result> send(std::string method, boost::json::object params, std::string sessionId,
                                   std::chrono::milliseconds timeout, bool startIfNeeded = true);

    // Starts the browser now when it is not running, so that it starts up while the caller goes on.
    std::optional<WKError> start();

    // A page tab and the session the app speaks to it through. The browser attaches the app to every
    // page tab as the tab is made (and to the one it opens with as it starts), so no page waits for a
    // round trip of its own to attach.
    struct AttachedTab {
        std::string targetId;
        std::string sessionId;
    };
    // The tab a new browser opens with, for the first page that asks: taking it spares that page a new
    // tab and page process while the browser is still starting. Each browser offers it once; nothing
    // (and no error) when it was taken or has gone.
    Concurrency::Task<std::expected<std::optional<AttachedTab>, WKError>> takeStartTab(
        std::chrono::milliseconds timeout);
    // The session of a tab just made with Target.createTarget, once the browser has attached to it.
    Concurrency::Task<std::expected<std::string, WKError>> attachedSession(std::string targetId,
                                                                           std::chrono::milliseconds timeout);

    // The events of one attached page; Target.detachedFromTarget is routed to its page too.
    void setSessionHandler(const std::string& sessionId, EventHandler handler);
    void removeSessionHandler(const std::string& sessionId);

    // Counts the browser processes started; a page belongs to the process of the count it was made in.
    std::uint64_t generation() const { return generation_; }
    // Counts the browser processes that ended unasked (a crash, a kill), not by shutdown().
    std::uint64_t unaskedEnds() const { return unaskedEnds_; }
    bool isRunning() const;
    std::optional<pid_t> pid() const;

    // A page was put into a window (true) or taken out of it (false): while any page is shown, the
    // browser is kept however long it is unused.
    void notePageShown(bool shown);

    // Ends the browser process now (the next command starts a new one).
    void shutdown();
    // Ends it for the rest of the program: pages that react to its end start no new one.
    void shutdownForExit();
    void endProcessAtExit();

    Browser();
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    struct Link;

  private:
    std::optional<WKError> ensureStarted();
    void receive(const std::shared_ptr<Link>& link, boost::json::value message);
    void closed(const std::shared_ptr<Link>& link);
    void settle(std::int64_t id, Result result);
    void failAll(const WKError& error);
    void failSession(const std::string& sessionId, const WKError& error);
    void watchIdleness();
    void idleCheck(std::uint64_t usesWhenArmed);

    struct Pending {
        Concurrency::UnsafeContinuation<Result> continuation;
        Concurrency::TimerToken timer;
        std::string sessionId;
    };
    // A wait for the attachment of a tab: of the start tab when targetId is empty.
    using Attachment = std::expected<std::optional<AttachedTab>, WKError>;
    struct AttachWait {
        std::string targetId;
        Concurrency::UnsafeContinuation<Attachment> continuation;
        Concurrency::TimerToken timer;
    };
    Concurrency::Task<Attachment> attachment(std::string targetId, std::chrono::milliseconds timeout);
    void attached(const boost::json::object& params);
    void settleAttachWaits(const std::optional<WKError>& error);
    void forgetAttachments();

    std::shared_ptr<Link> link_;
    bool exiting_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t unaskedEnds_ = 0;
    std::uint64_t startTabOffered_ = 0;  // the generation whose start tab was offered
    std::int64_t nextId_ = 0;
    std::map<std::int64_t, Pending> pending_;
    std::map<std::string, EventHandler> sessions_;
    // The page tabs the browser attached the app to (by target), the start tab among them, and whether
    // the browser has listed every tab it had when asked to attach (a start tab not there by then
    // is none).
    std::map<std::string, std::string> attachedTabs_;
    std::optional<AttachedTab> startTab_;
    std::int64_t autoAttachId_ = 0;
    bool tabsListed_ = false;
    std::int64_t nextWait_ = 0;
    std::map<std::int64_t, AttachWait> attachWaits_;
    // Commands sent so far, the pages shown in a window, and the idle limit's timer while one runs.
    std::uint64_t uses_ = 0;
    int shownPages_ = 0;
    bool idleWatched_ = false;
    Concurrency::TimerToken idleTimer_;
};

}  // namespace WebKit::detail
