#pragma once

// The real browser behind a relay that notes, in the order it passes them, every message the app sends
// it (by method) and every answer it gives (by the id answered). Installed as the app's browser
// executable for its lifetime; one browser process passes through it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "platform/foundation/Settings.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "platform/webkit/detail/ChromiumProcess.hpp"

namespace VtTest {

class ProtocolRelay {
  public:
    struct Passed {
        bool fromApp = false;
        std::string method;    // of a command, or of an event
        std::int64_t id = -1;  // of a command or an answer; -1 for an event
        std::string sessionId;
    };

    ProtocolRelay() : state_(std::make_shared<State>()) {
        std::string made = (std::filesystem::temp_directory_path() / "vantorel-relay-XXXXXX").string();
        if (!::mkdtemp(made.data())) std::abort();
        folder_ = made;
        // The browser may run as another user, who needs to reach the pipes and the program.
        ::chmod(folder_.c_str(), 0755);
        const auto fromApp = fifo("from-app");
        const auto toBrowser = fifo("to-browser");
        const auto fromBrowser = fifo("from-browser");
        const auto toApp = fifo("to-app");
        const auto real = WebKit::detail::ChromiumProcess::resolveExecutable(WebKit::detail::Browser::executable());
        if (!real) std::abort();
        const auto program = folder_ / "browser";
        {
            std::ofstream out(program);
            out << "#!/bin/sh\n"
                << "/bin/cat <&3 >'" << fromApp.string() << "' &\n"
                << "/bin/cat '" << toApp.string() << "' >&4 &\n"
                << "exec '" << real->string() << "' \"$@\" 3<'" << toBrowser.string() << "' 4>'"
                << fromBrowser.string() << "'\n";
        }
        ::chmod(program.c_str(), 0755);
        // Read and write ends both, so that no open waits for the other side.
        const auto open = [](const std::filesystem::path& p) {
            const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) std::abort();
            return fd;
        };
        // The threads outlive the relay: they wait on pipes that only the process's end closes.
        std::thread(pass, state_, open(fromApp), open(toBrowser), true).detach();
        std::thread(pass, state_, open(fromBrowser), open(toApp), false).detach();
        Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, program.string());
    }
    ~ProtocolRelay() {
        Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ProtocolRelay(const ProtocolRelay&) = delete;
    ProtocolRelay& operator=(const ProtocolRelay&) = delete;

    std::vector<Passed> passed() const {
        const std::lock_guard lock(state_->mutex);
        return state_->passed;
    }

  private:
    struct State {
        mutable std::mutex mutex;
        std::vector<Passed> passed;
    };

    std::filesystem::path fifo(const char* name) const {
        const auto path = folder_ / name;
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
                note(*state, std::string_view(pending).substr(0, end), fromApp);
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

    static void note(State& state, std::string_view text, bool fromApp) {
        boost::system::error_code error;
        const auto value = boost::json::parse(text, error);
        if (error || !value.is_object()) return;
        const auto& object = value.as_object();
        Passed passed;
        passed.fromApp = fromApp;
        if (const auto* m = object.if_contains("method"); m && m->is_string()) passed.method = m->as_string();
        if (const auto* i = object.if_contains("id"); i && i->is_int64()) passed.id = i->as_int64();
        if (const auto* s = object.if_contains("sessionId"); s && s->is_string()) passed.sessionId = s->as_string();
        const std::lock_guard lock(state.mutex);
        state.passed.push_back(std::move(passed));
    }

    std::shared_ptr<State> state_;
    std::filesystem::path folder_;
};

}  // namespace VtTest
