#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vendor {

// What the recording stand-ins were asked, in the order asked, by every client of the process: kept
// in memory (tests read it) and appended to RecordingFiles::callsFile(). Secrets are never recorded,
// only whether one was given.
class CallLog {
  public:
    struct Call {
        std::string client;  // "analytics", "monitoring", "carrier_login", ...
        std::string name;    // the call: "start", "set_user_id", ...
        std::map<std::string, std::string> details;

        // "client.name"
        std::string qualifiedName() const { return client + "." + name; }
    };

    static void record(Call call);
    static std::vector<Call> calls();
    // The calls of one client, or the qualified names of all calls.
    static std::vector<Call> callsOf(const std::string& client);
    static std::vector<std::string> qualifiedNames();
    // Tests: forgets what was recorded in memory (the file is the data folder's).
    static void clear();
};

}  // namespace Vendor
