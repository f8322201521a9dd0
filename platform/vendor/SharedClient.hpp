#pragma once

#include <atomic>
#include <memory>

namespace Vendor {

// The process-wide instance of one outside client: the recording stand-in until something else is
// put in place. Read from any thread without a lock of ours.
template <class Client, class Recording>
class SharedClient {
  public:
    static std::shared_ptr<Client> get() { return slot().load(); }
    // nullptr puts the recording stand-in back.
    static void set(std::shared_ptr<Client> client) {
        if (!client) client = std::make_shared<Recording>();
        slot().store(std::move(client));
    }

  private:
    static std::atomic<std::shared_ptr<Client>>& slot() {
        static std::atomic<std::shared_ptr<Client>> instance{std::make_shared<Recording>()};
        return instance;
    }
};

}  // namespace Vendor
