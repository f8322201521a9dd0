/*
 * Plays the browser's end of the DevTools pipe inside the test process. The constructor makes two
 * named pipes and a shell script that relays them, then starts a detached thread that splits
 * incoming bytes into commands, answers each and records it. That thread and the checks both write
 * to the app, so one mutex keeps whole messages together, while another guards the recorded
 * commands, the counters and the last session. settle pumps the main loop, so it belongs on the
 * main thread.
 */
#include "tests/fuzzing/DevToolsStandIn.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "tests/fuzzing/CheckSupport.hpp"
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace OutsideInputChecks {

namespace {

namespace json = boost::json;

// The session whose one event says that every message before it was handled.
constexpr const char* settleSession = "fuzz-settled";

// A key that is absent or holds something other than a string gives an empty string, so a command
// of an odd shape is still answered and recorded.
std::string field(const json::object& object, std::string_view key) {
    if (const auto* value = object.if_contains(key); value && value->is_string()) return std::string(value->as_string());
    return {};
}

// Any old pipe is unlinked first because mkfifo fails on an existing name. The chmod is needed as
// well, since the umask trims the mode given to mkfifo: 0666 under a umask of 022 would end up as
// 0644.
void makePipe(const std::filesystem::path& path) {
    ::unlink(path.c_str());
    if (::mkfifo(path.c_str(), 0666) != 0 || ::chmod(path.c_str(), 0666) != 0) std::abort();
}

}  // namespace

DevToolsStandIn& DevToolsStandIn::shared() {
    static auto* const standIn = new DevToolsStandIn();  // its thread serves until the process ends
    return *standIn;
}

DevToolsStandIn::DevToolsStandIn() : folder_(freshFolder("browser")) {
    // The browser may run as another user, who needs to reach the pipes and the program.
    ::chmod(folder_.c_str(), 0755);
    const auto commands = folder_ / "commands";
    const auto events = folder_ / "events";
    makePipe(commands);
    makePipe(events);
    // Read and write ends both, so that neither open waits for the program and neither pipe ends when
    // one browser process goes.
    commandsFd_ = ::open(commands.c_str(), O_RDWR | O_CLOEXEC);
    eventsFd_ = ::open(events.c_str(), O_RDWR | O_CLOEXEC);
    if (commandsFd_ < 0 || eventsFd_ < 0) std::abort();
    const auto program = folder_ / "browser";
    {
        // The inner block closes the stream, so the script is complete on disk before it is made
        // executable and named in the settings.
        std::ofstream out(program);
        // The app's commands arrive on descriptor 3 and its replies are expected on 4. The first
        // cat runs in the background; the second replaces the shell through exec, so the process
        // the app started is the one that feeds descriptor 4.
        out << "#!/bin/sh\n"
            << "/bin/cat <&3 >'" << commands.string() << "' &\n"
            << "exec /bin/cat '" << events.string() << "' >&4\n";
    }
    ::chmod(program.c_str(), 0755);
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, program.string());
    // Started last, because serve reads from commandsFd_ straight away.
    std::thread([this] { serve(); }).detach();
}

// Cuts the byte stream into messages at each NUL. A read may stop in the middle of a message, so
// the rest waits in pending: reads of "ab" and then "c\0d" yield "abc" and keep "d".
void DevToolsStandIn::serve() {
    std::string pending;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(commandsFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // This process holds a write end itself, so the pipe does not reach end of file when a
        // browser process leaves.
        if (n <= 0) std::abort();
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\0')) != std::string::npos) {
            boost::system::error_code error;
            auto message = json::parse(std::string_view(pending).substr(0, end), error);
            // The parsed value owns its text, so the bytes can go now. Erasing before the continue
            // keeps a malformed message from being found again forever.
            pending.erase(0, end + 1);
            if (error || !message.is_object()) continue;
            auto& object = message.as_object();
            Command command;
            if (const auto* id = object.if_contains("id"); id && id->is_int64()) command.id = id->as_int64();
            command.method = field(object, "method");
            if (auto* params = object.if_contains("params"); params && params->is_object())
                command.params = std::move(params->as_object());
            command.sessionId = field(object, "sessionId");
            // Called without mutex_ held, since answer takes that lock itself and a std::mutex
            // must not be locked twice by one thread.
            answer(command);
            const std::lock_guard lock(mutex_);
            commands_.push_back(std::move(command));
        }
    }
}

// Builds the messages under the lock but writes them after it is released, so a full pipe does not
// block takeCommands or lastSession. The order is fixed: the attach event, the reply, then the
// load event. A method without a branch gets an empty result.
void DevToolsStandIn::answer(const Command& command) {
    json::object result;
    std::optional<json::object> event;
    std::optional<json::object> attached;
    {
        const std::lock_guard lock(mutex_);
        // One counter numbers everything and moves with every command: if it stood at 4, a new tab
        // becomes T5 with session S5, and a navigation right after it loads as L6.
        const auto n = std::to_string(++next_);
        if (command.method == "Target.createBrowserContext") {
            result["browserContextId"] = "C" + n;
        } else if (command.method == "Target.createTarget") {
            // As the browser does once asked to attach to every tab: the new tab is attached first.
            result["targetId"] = "T" + n;
            lastSession_ = "S" + n;
            attached = json::object{
                {"method", "Target.attachedToTarget"},
                {"params", json::object{{"sessionId", lastSession_},
                                        {"targetInfo", json::object{{"targetId", "T" + n}, {"type", "page"},
                                                                    {"url", "about:blank"}}}}}};
        } else if (command.method == "Target.attachToTarget") {
            lastSession_ = "S" + n;
            result["sessionId"] = lastSession_;
        } else if (command.method == "Page.addScriptToEvaluateOnNewDocument") {
            result["identifier"] = "I" + n;
        } else if (command.method == "Page.navigate") {
            result["frameId"] = "F";
            result["loaderId"] = "L" + n;
            event = json::object{{"method", "Page.lifecycleEvent"},
                                 {"sessionId", command.sessionId},
                                 {"params", json::object{{"name", "load"}, {"frameId", "F"}, {"loaderId", "L" + n}}}};
        } else if (command.method == "Runtime.evaluate") {
            const bool one = field(command.params, "expression") == "1";
            result["result"] = one ? json::object{{"type", "number"}, {"value", 1}} : json::object{{"type", "undefined"}};
        }
    }
    if (attached) write(json::serialize(*attached));
    json::object reply{{"id", command.id}, {"result", std::move(result)}};
    // A command sent without a session gets a reply without one.
    if (!command.sessionId.empty()) reply["sessionId"] = command.sessionId;
    write(json::serialize(reply));
    if (event) write(json::serialize(*event));
}

void DevToolsStandIn::write(std::string_view message) {
    // Held for the whole loop, because a long message may take several writes and another thread's
    // bytes must not land between them.
    const std::lock_guard lock(writeMutex_);
    std::string framed(message);
    framed.push_back('\0');
    std::size_t done = 0;
    while (done < framed.size()) {
        const ssize_t n = ::write(eventsFd_, framed.data() + done, framed.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

void DevToolsStandIn::send(std::string_view message) {
    // A NUL ends a message on the pipe: what follows one is a message of its own.
    write(message);
}

bool DevToolsStandIn::settle() {
    auto& browser = WebKit::detail::Browser::shared();
    // A browser that is not running reads nothing: the messages would wait for the next one.
    if (!browser.isRunning()) return false;
    // Each call waits for its own number, so a late marker from an earlier call that timed out
    // cannot end this one.
    const std::uint64_t awaited = [this] {
        const std::lock_guard lock(mutex_);
        return ++settled_;
    }();
    bool arrived = false;
    // Registered before the marker is written, so that the event cannot arrive while nobody
    // listens for it.
    browser.setSessionHandler(settleSession, [&arrived, awaited](const std::string&, const json::object& params) {
        if (const auto* n = params.if_contains("n"); n && n->is_int64() && static_cast<std::uint64_t>(n->as_int64()) == awaited)
            arrived = true;
    });
    // The marker follows the earlier messages down the same pipe, so its arrival shows that those
    // were read first.
    write(json::serialize(json::object{{"method", "Fuzz.settled"},
                                       {"sessionId", settleSession},
                                       {"params", json::object{{"n", static_cast<std::int64_t>(awaited)}}}}));
    const bool done = Concurrency::MainActor::runUntil([&arrived] { return arrived; }, patience);
    // Removed after a timeout too, because the handler refers to a local variable of this call.
    browser.removeSessionHandler(settleSession);
    return done;
}

std::vector<DevToolsStandIn::Command> DevToolsStandIn::takeCommands() {
    const std::lock_guard lock(mutex_);
    // The exchange leaves an empty list behind, so each command is handed out once.
    return std::exchange(commands_, {});
}

std::string DevToolsStandIn::lastSession() const {
    // The serving thread may replace the string at any time, so it is copied under the lock. It
    // stays empty until a first tab is attached.
    const std::lock_guard lock(mutex_);
    return lastSession_;
}

}  // namespace OutsideInputChecks
