/*
 * Builds the save event in one place, so that successes and photo library failures carry the same
 * properties.
 */
#include "src/Views/MermaidViewer/MermaidSaveReport.hpp"

#include "src/events/VTEvent.hpp"

// Success is the absence of a reason: even an empty string counts as a failure and is sent as
// error_reason.
void reportMermaidSaveResult(std::int64_t messageId, std::int64_t mermaidId, bool isInline,
                             const std::optional<std::string>& errorReason) {
    VTEvent::PropertyMap properties{
        {"chat_session_id", VTEvent::currentChatSessionId()},
        {"chat_message_id", messageId},
        {"is_inline_mermaid", VTEvent::boolValue(isInline)},
        {"is_success", VTEvent::boolValue(!errorReason)},
        {"mermaid_id", mermaidId},
    };
    if (errorReason) properties["error_reason"] = *errorReason;
    VTEvent::send("mermaid_save_result", properties);
}

// Puts the library's description straight after the prefix and reports through the function above.
void reportMermaidSaveFailure(const Photos::PHPhotosError& error, std::int64_t messageId,
                              std::int64_t mermaidId, bool isInline) {
    reportMermaidSaveResult(messageId, mermaidId, isInline, "SAVE_FAILED" + error.description());
}
