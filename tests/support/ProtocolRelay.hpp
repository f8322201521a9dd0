#pragma once

// The real browser behind a relay that notes, in the order it passes them, every message the app sends
// it (by method) and every answer it gives (by the id answered). Installed as the app's browser
// executable for its lifetime (a wrapper that passes the browser's pipes through the relay); one
// browser process passes through it. It can hold back what the app sends from a chosen message on,
// until released.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "tests/support/BrowserWrapper.hpp"

namespace VtTest {

class ProtocolRelay {
  public:
    struct Passed {
        bool fromApp = false;
        std::string method;    // of a command, or of an event
        std::int64_t id = -1;  // of a command or an answer; -1 for an event
        std::string sessionId;
        // The file asked for, of a paused request (Fetch.requestPaused) or of the app's answer to one.
        std::string url;
    };

    ProtocolRelay()
        : state_(std::make_shared<State>()),
          wrapper_("/bin/cat <&3 >\"$NOTES/from-app\" &\n/bin/cat \"$NOTES/to-app\" >&4 &",
                   "3<\"$NOTES/to-browser\" 4>\"$NOTES/from-browser\"") {
        const auto fromApp = fifo("from-app");
        const auto toBrowser = fifo("to-browser");
        const auto fromBrowser = fifo("from-browser");
        const auto toApp = fifo("to-app");
        // Read and write ends both, so that no open waits for the other side.
        const auto open = [](const std::filesystem::path& p) {
            const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) std::abort();
            return fd;
        };
        // The threads outlive the relay: they wait on pipes that only the process's end closes.
        std::thread(pass, state_, open(fromApp), open(toBrowser), true).detach();
        std::thread(pass, state_, open(fromBrowser), open(toApp), false).detach();
    }
    ~ProtocolRelay() { release(); }
    ProtocolRelay(const ProtocolRelay&) = delete;
    ProtocolRelay& operator=(const ProtocolRelay&) = delete;

    std::vector<Passed> passed() const {
        const std::lock_guard lock(state_->mutex);
        return state_->passed;
    }

    // The first message of the app's that `hold` takes, and everything the app sends after it, wait
    // until release(); what the browser sends passes meanwhile. Messages already passed are not asked.
    void holdFromApp(std::function<bool(const Passed&)> hold) {
        const std::lock_guard lock(state_->mutex);
        state_->hold = std::move(hold);
    }
    void release() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        state_->changed.notify_all();
    }
    // Whether a message of the app's is being held.
    bool holding() const {
        const std::lock_guard lock(state_->mutex);
        return state_->holding;
    }

  private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<Passed> passed;
        std::map<std::string, std::string> requestURLs;  // of the paused requests, by id
        std::function<bool(const Passed&)> hold;
        bool holding = false;
        bool released = false;
    };

    // The browser may run as another user, who needs to reach the pipes.
    std::filesystem::path fifo(const char* name) const {
        const auto path = wrapper_.notes() / name;
        if (::mkfifo(path.c_str(), 0666) != 0 || ::chmod(path.c_str(), 0666) != 0) std::abort();
        return path;
    }

    static void pass(std::shared_ptr<State> state, int in, int out, bool fromApp) {
        std::string pending;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\0')) != std::string::npos) {
                const auto noted = note(*state, std::string_view(pending).substr(0, end), fromApp);
                if (fromApp && noted) {
                    std::unique_lock lock(state->mutex);
                    if (!state->holding && !state->released && state->hold && state->hold(*noted))
                        state->holding = true;
                    state->changed.wait(lock, [&] { return !state->holding || state->released; });
                }
                // Noted before it is passed on: nothing answers a message before it is noted.
                std::size_t done = 0;
                while (done <= end) {
                    const ssize_t w = ::write(out, pending.data() + done, end + 1 - done);
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) return;
                    done += static_cast<std::size_t>(w);
                }
                pending.erase(0, end + 1);
            }
        }
    }

    static std::optional<Passed> note(State& state, std::string_view text, bool fromApp) {
        boost::system::error_code error;
        const auto value = boost::json::parse(text, error);
        if (error || !value.is_object()) return std::nullopt;
        const auto& object = value.as_object();
        Passed passed;
        passed.fromApp = fromApp;
        if (const auto* m = object.if_contains("method"); m && m->is_string()) passed.method = m->as_string();
        if (const auto* i = object.if_contains("id"); i && i->is_int64()) passed.id = i->as_int64();
        if (const auto* s = object.if_contains("sessionId"); s && s->is_string()) passed.sessionId = s->as_string();
        std::string requestId;
        const auto* params = object.if_contains("params");
        if (params && params->is_object()) {
            if (const auto* r = params->as_object().if_contains("requestId"); r && r->is_string())
                requestId = r->as_string();
        }
        const std::lock_guard lock(state.mutex);
        if (!fromApp && passed.method == "Fetch.requestPaused") {
            const auto* request =
                params && params->is_object() ? params->as_object().if_contains("request") : nullptr;
            if (request && request->is_object()) {
                if (const auto* u = request->as_object().if_contains("url"); u && u->is_string())
                    passed.url = u->as_string();
            }
            state.requestURLs[requestId] = passed.url;
        } else if (fromApp && passed.method.starts_with("Fetch.") && !requestId.empty()) {
            if (const auto it = state.requestURLs.find(requestId); it != state.requestURLs.end())
                passed.url = it->second;
        }
        state.passed.push_back(passed);
        return passed;
    }

    std::shared_ptr<State> state_;
    BrowserWrapper wrapper_;
};

}  // namespace VtTest
