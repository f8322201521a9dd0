#pragma once

// The profile pages' events.
namespace VTEvent {

// "account_delete_click": the account-deletion alert confirmed (no properties).
void trackAccountDeleteClick();
// "delete_all_chat_history_click": the alert that deletes every chat confirmed (no properties).
void trackDeleteAllChatHistoryClick();
// "logout_click": the sign-out alert confirmed (no properties).
void trackLogoutClick();
// "allow_training_toggle" {target_switch_state}: the state the training switch was moved to.
void trackAllowTrainingToggle(bool targetState);
// "logout_all_sessions_click": the row that signs out of every device (no properties).
void trackLogoutAllSessionsClick();
// "logout_all_sessions_result" {is_success}.
void trackLogoutAllSessionsResult(bool isSuccess);

}  // namespace VTEvent
