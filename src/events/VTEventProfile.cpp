/*
 * Sends the profile pages' events; plain clicks rely on the default empty map of `send`, while
 * switches and results add one flag.
 */
#include "src/events/VTEventProfile.hpp"

#include "src/events/VTEvent.hpp"

namespace VTEvent {

void trackAccountDeleteClick() {
    send("account_delete_click");
}

void trackDeleteAllChatHistoryClick() {
    send("delete_all_chat_history_click");
}

void trackLogoutClick() {
    send("logout_click");
}

void trackAllowTrainingToggle(bool targetState) {
    send("allow_training_toggle", {{"target_switch_state", boolValue(targetState)}});
}

void trackLogoutAllSessionsClick() {
    send("logout_all_sessions_click");
}

// Separate from the click event, so a click without a result remains visible in the data.
void trackLogoutAllSessionsResult(bool isSuccess) {
    send("logout_all_sessions_result", {{"is_success", boolValue(isSuccess)}});
}

}  // namespace VTEvent
