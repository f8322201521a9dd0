#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/webkit/detail/ChromiumProcess.hpp"

namespace WebKit::detail {

// The DevTools pipe of one browser process: NUL-terminated JSON messages each way. Writes are queued
// and made by a thread of their own, so a browser that stops reading never blocks the caller; a
// second thread reads. The callbacks run on the reading thread; onClosed runs once, when the
// browser's end closes (it exited, crashed or was killed).
class DevToolsPipe {
  public:
    using OnMessage = std::function<void(std::string message)>;
    using OnClosed = std::function<void()>;

    DevToolsPipe(std::unique_ptr<ChromiumProcess> process, OnMessage onMessage, OnClosed onClosed);
    // Kills the browser and waits for both threads.
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    // Queues one message (without its terminator); dropped once the pipe is closed.
    void send(std::string message);
    pid_t pid() const;
    // What the browser last wrote to its standard error.
    std::string lastOutput(std::size_t limit) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace WebKit::detail
