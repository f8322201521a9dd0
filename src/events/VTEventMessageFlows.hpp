#pragma once

#include "src/events/VTEventProperties.hpp"

#include <cstdint>
#include <optional>
#include <string>

// The senders of the chat page's prompt, history and attachment events.
namespace VTEvent {

// "edit_input_click": editing of a prompt starts. `inputMode` is "voice" or "text".
void trackEditInputClick(const std::string& sessionId, std::int64_t messageId,
                         std::int64_t currentBranchIndex, std::int64_t totalBranchCount,
                         std::int64_t promptLength, Properties::MessageActionButtonPosition position,
                         bool isLatestRound, const std::string& inputMode,
                         const std::optional<std::string>& audioId);
// "edit_input_send": an edited prompt is sent.
void trackEditInputSend(const std::string& sessionId, std::int64_t messageId, std::int64_t currentBranchIndex,
                        std::int64_t totalBranchCount, std::int64_t promptLength,
                        Properties::MessageActionButtonPosition position,
                        const std::optional<std::string>& audioId);
// "message_resend_click": a failed prompt is sent again.
void trackMessageResendClick(const std::string& sessionId, std::int64_t messageId,
                             const std::string& sseErrorMessage, const std::string& transactionId,
                             std::int64_t parentMessageId);
// "fetch_history_messages": `resultType` is "failure", "merge" or "replace"; the returned count is
// absent on failure.
void trackFetchHistoryMessages(const std::string& sessionId, const std::string& resultType,
                               std::int64_t sessionMessageCount, std::int64_t timeElapsed,
                               std::optional<std::int64_t> messageCount);

// The properties of "file_upload_result" and "file_parse_result".
struct FileResultReport {
    std::string originalChatSessionId;
    std::string fileSource;
    std::string fileExtension;
    std::int64_t fileSize = -1;
    std::int64_t tokenUsage = -1;
    bool isSuccess = false;
    std::int64_t timeElapsed = 0;
    std::optional<std::string> fileId;
    std::optional<std::string> errorReason;
};
void trackFileUploadResult(const FileResultReport& report);
void trackFileParseResult(const FileResultReport& report);

}  // namespace VTEvent
