#include "platform/webkit/detail/DevToolsPipe.hpp"

#include <pthread.h>

#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>

namespace WebKit::detail {

struct DevToolsPipe::State {
    std::unique_ptr<ChromiumProcess> process;
    OnMessage onMessage;
    OnClosed onClosed;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> outgoing;
    bool stopping = false;
    bool closed = false;

    std::thread reader;
    std::thread writer;

    bool isStopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }

    void readLoop() {
        std::string pending;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(process->eventFd(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            std::size_t start = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                if (buffer[i] != '\0') continue;
                pending.append(buffer + start, i - start);
                if (!isStopping()) onMessage(std::move(pending));
                pending.clear();
                start = i + 1;
            }
            pending.append(buffer + start, static_cast<std::size_t>(n) - start);
        }
        bool ending = false;
        {
            std::lock_guard lock(mutex);
            closed = true;
            ending = stopping;
        }
        wake.notify_all();
        // A pipe being destroyed tells no one of its messages or its end: at exit, the main thread's
        // queue they would be posted to may have gone already.
        if (!ending) onClosed();
    }

    // A write to a browser that has gone fails with EPIPE instead of ending the program.
    static void blockBrokenPipeSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    }

    static void consumeBrokenPipeSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        const timespec zero{0, 0};
        while (sigtimedwait(&set, nullptr, &zero) > 0) {
        }
    }

    bool writeAll(const std::string& message) {
        std::size_t done = 0;
        while (done < message.size()) {
            const ssize_t n = ::write(process->commandFd(), message.data() + done, message.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                consumeBrokenPipeSignal();
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    void writeLoop() {
        blockBrokenPipeSignal();
        for (;;) {
            std::string message;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || closed || !outgoing.empty(); });
                if (stopping || closed) return;
                message = std::move(outgoing.front());
                outgoing.pop_front();
            }
            message.push_back('\0');
            if (!writeAll(message)) return;
        }
    }
};

DevToolsPipe::DevToolsPipe(std::unique_ptr<ChromiumProcess> process, OnMessage onMessage, OnClosed onClosed)
    : state_(std::make_unique<State>()) {
    state_->process = std::move(process);
    state_->onMessage = std::move(onMessage);
    state_->onClosed = std::move(onClosed);
    state_->reader = std::thread([s = state_.get()] {
        ::pthread_setname_np(::pthread_self(), "vt-devtools-in");
        s->readLoop();
    });
    state_->writer = std::thread([s = state_.get()] {
        ::pthread_setname_np(::pthread_self(), "vt-devtools-out");
        s->writeLoop();
    });
}

DevToolsPipe::~DevToolsPipe() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // Killing the group ends both pipes: the reader sees the end, a blocked write fails.
    state_->process->kill();
    if (state_->writer.joinable()) state_->writer.join();
    if (state_->reader.joinable()) state_->reader.join();
    state_->process.reset();
}

void DevToolsPipe::send(std::string message) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed || state_->stopping) return;
        state_->outgoing.push_back(std::move(message));
    }
    state_->wake.notify_all();
}

pid_t DevToolsPipe::pid() const {
    return state_->process->pid();
}

std::string DevToolsPipe::lastOutput(std::size_t limit) const {
    return state_->process->lastOutput(limit);
}

}  // namespace WebKit::detail
