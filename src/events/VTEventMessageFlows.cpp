/*
 * Builds the prompt, history and attachment events of the chat page and hands them to `send`.
 * Required values go into the map at once; optional ones are added afterwards, so their keys exist
 * only when the caller had a value. Upload and parse results share one builder, which keeps their
 * properties identical and leaves the event name as the only difference.
 */
#include "src/events/VTEventMessageFlows.hpp"

#include "src/events/VTEvent.hpp"

namespace VTEvent {

namespace {

// A change here alters both file events. Fields the caller leaves untouched are sent with their
// defaults: a fresh report gives "file_size" -1, "token_usage" -1, a false "is_success" and
// "time_elapsed" 0.
PropertyMap fileResultProperties(const FileResultReport& report) {
    PropertyMap properties{{"original_chat_session_id", report.originalChatSessionId},
                           {"file_source", report.fileSource},
                           {"file_extension", report.fileExtension},
                           {"file_size", report.fileSize},
                           {"token_usage", report.tokenUsage},
                           {"is_success", boolValue(report.isSuccess)},
                           {"time_elapsed", report.timeElapsed}};
    // `emplace` would not overwrite an existing key; it takes effect because "file_id" and
    // "error_reason" are not in the initial list.
    if (report.fileId) properties.emplace("file_id", *report.fileId);
    if (report.errorReason) properties.emplace("error_reason", *report.errorReason);
    return properties;
}

}  // namespace

// Index, count and length are three neighbouring integers of one type, so a swapped pair compiles
// unnoticed. They are forwarded as given, without shifting the index's base.
void trackEditInputClick(const std::string& sessionId, std::int64_t messageId,
                         std::int64_t currentBranchIndex, std::int64_t totalBranchCount,
                         std::int64_t promptLength, Properties::MessageActionButtonPosition position,
                         bool isLatestRound, const std::string& inputMode,
                         const std::optional<std::string>& audioId) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"chat_message_id", messageId},
                           {"current_branch_index", currentBranchIndex},
                           {"total_branch_count", totalBranchCount},
                           {"prompt_length", promptLength},
                           {"message_action_button_position", Properties::text(position)},
                           {"is_latest_round", boolValue(isLatestRound)},
                           {"input_mode", inputMode}};
    if (audioId) properties.emplace("audio_id", *audioId);
    send("edit_input_click", properties);
}

// Carries the same keys as "edit_input_click" except "is_latest_round" and "input_mode", so a
// click and its send can be matched by session and message id.
void trackEditInputSend(const std::string& sessionId, std::int64_t messageId, std::int64_t currentBranchIndex,
                        std::int64_t totalBranchCount, std::int64_t promptLength,
                        Properties::MessageActionButtonPosition position,
                        const std::optional<std::string>& audioId) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"chat_message_id", messageId},
                           {"current_branch_index", currentBranchIndex},
                           {"total_branch_count", totalBranchCount},
                           {"prompt_length", promptLength},
                           {"message_action_button_position", Properties::text(position)}};
    if (audioId) properties.emplace("audio_id", *audioId);
    send("edit_input_send", properties);
}

// Takes two message ids: `messageId` goes out as "chat_message_id", `parentMessageId` as
// "parent_message_id".
void trackMessageResendClick(const std::string& sessionId, std::int64_t messageId,
                             const std::string& sseErrorMessage, const std::string& transactionId,
                             std::int64_t parentMessageId) {
    send("message_resend_click", {{"chat_session_id", sessionId},
                                  {"chat_message_id", messageId},
                                  {"sse_error_message", sseErrorMessage},
                                  {"sse_transaction_uuid", transactionId},
                                  {"parent_message_id", parentMessageId}});
}

void trackFetchHistoryMessages(const std::string& sessionId, const std::string& resultType,
                               std::int64_t sessionMessageCount, std::int64_t timeElapsed,
                               std::optional<std::int64_t> messageCount) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"history_result_type", resultType},
                           {"session_message_count", sessionMessageCount},
                           {"time_elapsed", timeElapsed}};
    // "session_message_count" is sent each time, "message_count" only when given. A fetch that
    // returned nothing can thus report 0, which stays distinct from a failure without the key.
    if (messageCount) properties.emplace("message_count", *messageCount);
    send("fetch_history_messages", properties);
}

void trackFileUploadResult(const FileResultReport& report) {
    send("file_upload_result", fileResultProperties(report));
}

void trackFileParseResult(const FileResultReport& report) {
    send("file_parse_result", fileResultProperties(report));
}

}  // namespace VTEvent
