/*
 * Sends each log line first to the watcher, if one is set, and then either to the newest capture
 * or to standard error. One process-wide mutex guards the watcher and the head of the capture
 * chain, and is held for the whole delivery. Captures form a stack linked through their previous
 * pointers, so they must end in the reverse order of their creation.
 */
#include "platform/foundation/Log.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace Foundation {

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    // The capture that was current before this one, or null. It is not owned, only put back on
    // destruction.
    State* previous = nullptr;
};

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogCapture::State*& currentCapture() {
    static LogCapture::State* current = nullptr;
    return current;
}

LogWatcher& currentWatcher() {
    static LogWatcher watcher;
    return watcher;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "debug";
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "info";
}

}  // namespace

void setLogWatcher(LogWatcher watcher) {
    std::lock_guard lock(sinkMutex());
    currentWatcher() = std::move(watcher);
}

void log(LogLevel level, std::string_view message) {
    std::lock_guard lock(sinkMutex());
    if (const auto& watcher = currentWatcher()) watcher(level, message);
    if (auto* capture = currentCapture()) {
        // lines(), contains() and clear() take only this inner mutex, so the sink mutex alone
        // would not keep them apart from this append.
        std::lock_guard inner(capture->mutex);
        capture->lines.emplace_back(message);
        return;
    }
    // The view need not end in a null byte, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture() : state_(new State) {
    std::lock_guard lock(sinkMutex());
    state_->previous = currentCapture();
    currentCapture() = state_;
}

LogCapture::~LogCapture() {
    {
        std::lock_guard lock(sinkMutex());
        // Captures are scoped, so the one ending is the current one.
        currentCapture() = state_->previous;
    }
    // Freed only after the state has left the chain under the sink mutex, so no log() call can
    // still be writing to it.
    std::unique_ptr<State> owned(state_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& line : state_->lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace Foundation
