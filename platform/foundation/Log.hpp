#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

enum class LogLevel { debug, info, warning, error };

// The one log channel of the process: lines go to standard error unless a capture is installed.
// Safe to call from any thread. Never pass secrets (tokens, codes, keys) to it.
void log(LogLevel level, std::string_view message);

// Sees every line as it is logged, whether a capture takes it or not, on the thread that logs it
// (calls are serialised, so it must not log). One per process; an empty function removes it. The
// test programs and the scripted runs install one that fails on a layout fault.
using LogWatcher = std::function<void(LogLevel, std::string_view)>;
void setLogWatcher(LogWatcher watcher);

// The counterpart of a plain print: an info line.
inline void print(std::string_view message) { log(LogLevel::info, message); }

// Installs a sink for the lifetime of the object (tests read what the code logged).
// Captures nest: the newest one receives the lines; standard error gets nothing meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

    struct State;  // defined in Log.cpp

private:
    State* state_;
};

}  // namespace Foundation
