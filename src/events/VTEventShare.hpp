#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The sharing events: the selection, the link and its sheets, the long image and its preview.
namespace VTEvent {

// "share_multiselect_cancel" {chat_session_id, message_count}.
void trackShareMultiselectCancel(const std::string& sessionId, std::int64_t messageCount);
// "share_multiselect_commit" {chat_session_id, share_type ("link" or "image"), message_count,
// path_message_count, is_select_all}.
void trackShareMultiselectCommit(const std::string& sessionId, bool isLink, std::int64_t messageCount,
                                 std::int64_t pathMessageCount);
// "popup_show" {popup_name, popup_show_type}: the link's confirmation sheet, or the system share
// sheet of a created link.
void trackPopupShow(bool isSystemShare, bool isManual);
// "popup_dismsiss" {popup_name, popup_dismiss_type}: the name as the service's dashboards know it.
void trackPopupDismiss(bool isSystemShare, bool isManual);
// "share_generate_link_ok" {chat_session_id, message_count}.
void trackShareGenerateLinkOk(const std::string& sessionId, std::int64_t messageCount);
// "share_activity_completion" {ios_activity_type, completed, ios_activity_error, share_type}.
void trackShareActivityCompletion(const std::optional<std::string>& activityType, bool completed,
                                  const std::optional<std::string>& error, bool isLink);
// "share_handle_generated_image" {chat_session_id, share_generated_image_activity ("save" or "more"),
// is_success}.
void trackShareHandleGeneratedImage(const std::string& sessionId, bool isSave, bool isSuccess);

// "share_generate_image_ok": the image's pixel size and how long it took.
struct ShareImageReport {
    std::string sessionId;
    std::int64_t messageCount = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    bool isClamped = false;
    std::int64_t durationMs = 0;
    std::int64_t generationDurationMs = 0;
};
void trackShareGenerateImageOk(const ShareImageReport& report);
// "share_generate_image_failed": the error and the pixel size of the bitmap that failed.
void trackShareGenerateImageFailed(const ShareImageReport& report, const std::string& errorDescription);

// The crop screen's events, with the current conversation and the time since the screen opened.
void trackImageEditRotateClick(const std::string& sessionId);
void trackImageEditDrag(const std::string& sessionId);
void trackImageEditCancel(const std::string& sessionId, std::int64_t timeElapsed);
struct ImageEditCommit {
    std::string sessionId;
    std::int64_t rawImageWidth = 0;
    std::int64_t rawImageHeight = 0;
    std::int64_t imageWidth = 0;
    std::int64_t imageHeight = 0;
    std::int64_t rotateDegrees = 0;
    std::int64_t timeElapsed = 0;
};
void trackImageEditCommit(const ImageEditCommit& commit);

}  // namespace VTEvent
