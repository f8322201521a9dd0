/*
 * Gathers a snapshot of the conversation around a negative parent id and sends it as one
 * monitoring event. It only reads the session, and returns before doing any work when the parent
 * id is absent or not negative.
 */
#include "src/chat/ReportPidFake.hpp"

#include "src/network/ClientMonitorEvent.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace Sse {

namespace {

std::string_view fragmentKind(const AppModels::Message::Fragment& fragment) {
    using Case = AppModels::Message::Fragment::Case;
    switch (fragment.kind()) {
        case Case::request: return "request";
        case Case::response: return "response";
        case Case::think: return "think";
        case Case::search: return "search";
        case Case::toolSearch: return "tool_search";
        case Case::toolOpen: return "tool_open";
        case Case::toolFind: return "tool_find";
        case Case::readLink: return "read_link";
        case Case::tip: return "tip";
        case Case::unknown: return "unknown";
    }
    // Reached only by a value outside the enum, since the switch covers its cases.
    return "unknown";
}

}  // namespace

void reportPidFake(const AppModels::Session& session, std::optional<AppModels::MessageId> parentId, bool isRetry) {
    if (!parentId || *parentId >= 0) return;
    const auto found = session.messageStore.find(*parentId);
    // The parent may be missing from the store. The event is still sent then, with "nil" as role
    // and fragment kinds.
    const AppModels::Message* parent = found == session.messageStore.end() ? nullptr : found->second.get();

    boost::json::array path;
    for (const auto id : session.currentPath) path.push_back(id);
    std::string kinds = "nil";
    if (parent) {
        // Separates a parent without fragments, reported as an empty string, from a missing one. A
        // request followed by a tip gives "request tip".
        kinds.clear();
        for (const auto& fragment : parent->fragments) {
            if (!kinds.empty()) kinds += ' ';
            kinds += fragmentKind(fragment);
        }
    }
    std::int64_t fake = 0;
    std::int64_t real = 0;
    // Counts the whole store, including messages off the current path.
    for (const auto& [id, message] : session.messageStore) (AppModels::isLocalMessageId(id) ? fake : real) += 1;

    boost::json::object extra{
        {"s_id", session.id},
        {"pid", *parentId},
        {"is_retry", isRetry ? 1 : 0},
        {"path", std::move(path)},
        {"role", parent ? (parent->role == AppModels::MessageRole::user ? "user" : "assistant") : "nil"},
        {"f", kinds},
        {"fake_count", fake},
        {"real_count", real},
    };
    sendClientMonitorEvent("completion_pid_fake", extra);
}

}  // namespace Sse
