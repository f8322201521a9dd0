#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace OutsideInputChecks {

// The browser of the checks' web views. The app starts it as its browser (the setting names a small
// program that relays the DevTools pipe to this process through two named pipes); a thread of this
// process answers every command as a browser does (a tab per page, each attached as session "S<n>",
// every load finished at once, "1" evaluated to 1, anything else to undefined), and the checks send
// the app any other message through it: events, answers, bytes that are no JSON.
class DevToolsStandIn {
  public:
    struct Command {
        std::int64_t id = 0;
        std::string method;
        boost::json::object params;
        std::string sessionId;
    };

    // Made on first use, with the setting pointed at it.
    static DevToolsStandIn& shared();

    // One message to the app, as it is.
    void send(std::string_view message);
    // Runs the main loop until the app has handled every message sent before; false when it did not
    // within the time limit.
    bool settle();
    // The commands the app sent since the last call, in order.
    std::vector<Command> takeCommands();
    // The session of the tab attached last.
    std::string lastSession() const;

    DevToolsStandIn(const DevToolsStandIn&) = delete;
    DevToolsStandIn& operator=(const DevToolsStandIn&) = delete;

  private:
    DevToolsStandIn();
    void serve();
    void answer(const Command& command);
    void write(std::string_view message);

    std::filesystem::path folder_;
    int commandsFd_ = -1;
    int eventsFd_ = -1;
    mutable std::mutex mutex_;
    std::mutex writeMutex_;
    std::vector<Command> commands_;
    std::string lastSession_;
    std::int64_t next_ = 0;
    std::uint64_t settled_ = 0;
};

}  // namespace OutsideInputChecks
