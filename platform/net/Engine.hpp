#pragma once

// Private to platform/net: the one network thread that drives every transfer through libcurl's multi
// interface. Transfers are owned here until they finish; handlers are posted to their queues.

#include "platform/net/Request.hpp"

#include <chrono>
#include <memory>

namespace Net {

class Engine {
public:
    static Engine& shared();

    // The network thread waits with the library's load until releaseLibrary, or `longest` at most.
    static void holdLibrary(std::chrono::milliseconds longest);
    static void releaseLibrary();

    // Hands a request (whose URLRequest is set) to the network thread, optionally after a delay.
    void submit(std::shared_ptr<Request> request, double delaySeconds = 0);
    // Finishes a request that never reaches the network (an encoding failure) with its error.
    void finishWithoutTransfer(const std::shared_ptr<Request>& request, RequestError error);
    // Makes the network thread look at cancellations now.
    void wake();

    ~Engine();

private:
    Engine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Net
