#pragma once

#include <atomic>
#include <string>

// Starts the real-user-monitoring client and records that it has started. Every event send reads
// `started` on its own thread, so it is an atomic flag written once on the main thread.
class GCYManager {
  public:
    static GCYManager& shared();

    bool started() const { return started_.load(std::memory_order_relaxed); }

    // Sets `started` first, then configures and starts the client (service name and application id
    // are settings). No guard against a second call: start-up calls it once.
    void start(const std::string& datawayUrl, const std::string& clientToken);

    // Tests only: back to the state of process start.
    void resetForTesting() { started_.store(false, std::memory_order_relaxed); }

  private:
    std::atomic<bool> started_{false};
};
