#pragma once

#include <cstdint>
#include <string>

#include "src/events/VTEventProperties.hpp"

// The analytics events of the conversation list.
namespace VTEvent {

// "session_rename_click": a retitle confirmed in the sidebar, with the title before and after.
void trackSessionRenameClick(const std::string& sessionId, const std::string& initialTitle,
                             const std::string& finalTitle);
// "session_delete_click": a deletion confirmed in the sidebar.
void trackSessionDeleteClick(const std::string& sessionId);
// "new_chat_click": a new conversation asked for by hand from another one, with that one's context
// length and where the button was.
void trackNewChatClick(const std::string& sessionId, std::int64_t contextLength,
                       Properties::NewChatButtonPosition position);
// An event whose one property is "chat_session_id".
void trackSessionEvent(const std::string& name, const std::string& sessionId);
// "database_common_error": a failed database step the user was told about, with its description.
void trackDatabaseCommonError(const std::string& description);

}  // namespace VTEvent
