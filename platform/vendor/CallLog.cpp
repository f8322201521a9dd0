#include "platform/vendor/CallLog.hpp"

#include "platform/vendor/RecordingFiles.hpp"

#include <boost/json.hpp>

#include <mutex>

namespace Vendor {

namespace {

struct CallLogState {
    std::mutex mutex;
    std::vector<CallLog::Call> calls;
};

CallLogState& callLogState() {
    static CallLogState state;
    return state;
}

}  // namespace

void CallLog::record(Call call) {
    boost::json::object line;
    line["client"] = call.client;
    line["call"] = call.name;
    boost::json::object details;
    for (const auto& [key, value] : call.details) details[key] = value;
    line["details"] = std::move(details);
    RecordingFiles::appendLine(RecordingFiles::callsFile(), boost::json::serialize(line));
    auto& state = callLogState();
    const std::lock_guard lock(state.mutex);
    state.calls.push_back(std::move(call));
}

std::vector<CallLog::Call> CallLog::calls() {
    auto& state = callLogState();
    const std::lock_guard lock(state.mutex);
    return state.calls;
}

std::vector<CallLog::Call> CallLog::callsOf(const std::string& client) {
    std::vector<Call> found;
    for (auto& call : calls()) {
        if (call.client == client) found.push_back(std::move(call));
    }
    return found;
}

std::vector<std::string> CallLog::qualifiedNames() {
    std::vector<std::string> names;
    for (const auto& call : calls()) names.push_back(call.qualifiedName());
    return names;
}

void CallLog::clear() {
    auto& state = callLogState();
    const std::lock_guard lock(state.mutex);
    state.calls.clear();
}

}  // namespace Vendor
