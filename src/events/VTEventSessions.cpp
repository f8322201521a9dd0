/*
 * Each function here packs its arguments into a property map and hands it to send in a single
 * call, keeping no state. Ids, titles and descriptions go out as given, so an empty one is sent as
 * empty text.
 */
#include "src/events/VTEventSessions.hpp"

#include "src/events/VTEvent.hpp"

namespace VTEvent {

void trackSessionRenameClick(const std::string& sessionId, const std::string& initialTitle,
                             const std::string& finalTitle) {
    send("session_rename_click",
         {{"chat_session_id", sessionId}, {"initial_title", initialTitle}, {"final_title", finalTitle}});
}

void trackSessionDeleteClick(const std::string& sessionId) {
    send("session_delete_click", {{"chat_session_id", sessionId}});
}

void trackNewChatClick(const std::string& sessionId, std::int64_t contextLength,
                       Properties::NewChatButtonPosition position) {
    send("new_chat_click", {{"chat_session_id", sessionId},
                            {"chat_context_length", contextLength},
                            {"new_chat_button_position", Properties::text(position)}});
}

// The caller picks the event name, which is not checked here; trackImageEditDrag sends its event
// through this function.
void trackSessionEvent(const std::string& name, const std::string& sessionId) {
    send(name, {{"chat_session_id", sessionId}});
}

void trackDatabaseCommonError(const std::string& description) {
    send("database_common_error", {{"description", description}});
}

}  // namespace VTEvent
