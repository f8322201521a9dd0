/*
 * Packs the arguments of the sharing and image editing events into property maps and passes them
 * to send, keeping no state between calls. Flags become fixed words or, through boolValue, the
 * integers 1 and 0. The popup events take their words from two shared helpers, so a show and a
 * dismissal of the same sheet carry the same popup_name. Counts, sizes and times are forwarded
 * unchecked, so the caller has to measure them first.
 */
#include "src/events/VTEventShare.hpp"

#include "src/events/VTEvent.hpp"
#include "src/events/VTEventSessions.hpp"

namespace VTEvent {

namespace {

// Both popup events get the name from here; changing a word in only one of them would break the
// match between a show and its dismissal.
const char* popupName(bool isSystemShare) {
    return isSystemShare ? "share_link_system_share" : "share_link_confirm";
}

// The same two words serve popup_show_type and popup_dismiss_type.
const char* manualOrAuto(bool isManual) {
    return isManual ? "manual" : "auto";
}

}  // namespace

void trackShareMultiselectCancel(const std::string& sessionId, std::int64_t messageCount) {
    send("share_multiselect_cancel", {{"chat_session_id", sessionId}, {"message_count", messageCount}});
}

void trackShareMultiselectCommit(const std::string& sessionId, bool isLink, std::int64_t messageCount,
                                 std::int64_t pathMessageCount) {
    // is_select_all is derived from the two counts: 3 selected of 5 gives 0, 5 of 5 gives 1. Two
    // zero counts also give 1, because the test is "at least as many".
    send("share_multiselect_commit", {{"chat_session_id", sessionId},
                                      {"share_type", std::string(isLink ? "link" : "image")},
                                      {"message_count", messageCount},
                                      {"path_message_count", pathMessageCount},
                                      {"is_select_all", boolValue(messageCount >= pathMessageCount)}});
}

void trackPopupShow(bool isSystemShare, bool isManual) {
    send("popup_show", {{"popup_name", std::string(popupName(isSystemShare))},
                        {"popup_show_type", std::string(manualOrAuto(isManual))}});
}

// isManual describes the dismissal here, so it may differ from the value given to trackPopupShow
// for the same sheet.
void trackPopupDismiss(bool isSystemShare, bool isManual) {
    send("popup_dismsiss", {{"popup_name", std::string(popupName(isSystemShare))},
                            {"popup_dismiss_type", std::string(manualOrAuto(isManual))}});
}

void trackShareGenerateLinkOk(const std::string& sessionId, std::int64_t messageCount) {
    send("share_generate_link_ok", {{"chat_session_id", sessionId}, {"message_count", messageCount}});
}

// An absent activity type is sent as "none" and an absent error as "nil", so both keys are present
// in every such event. An optional that holds an empty string is sent as empty text, not as the
// placeholder.
void trackShareActivityCompletion(const std::optional<std::string>& activityType, bool completed,
                                  const std::optional<std::string>& error, bool isLink) {
    send("share_activity_completion", {{"ios_activity_type", activityType.value_or("none")},
                                       {"completed", boolValue(completed)},
                                       {"ios_activity_error", error.value_or("nil")},
                                       {"share_type", std::string(isLink ? "link" : "image")}});
}

// The action and its outcome are independent: a failed save goes out as "save" with is_success 0.
void trackShareHandleGeneratedImage(const std::string& sessionId, bool isSave, bool isSuccess) {
    send("share_handle_generated_image",
         {{"chat_session_id", sessionId},
          {"share_generated_image_activity", std::string(isSave ? "save" : "more")},
          {"is_success", boolValue(isSuccess)}});
}

void trackShareGenerateImageOk(const ShareImageReport& report) {
    // The size is a pixel count, not a byte count: 1000 by 4000 gives 4000000. The factors are
    // 64-bit, so ordinary bitmap dimensions do not overflow the product.
    const std::int64_t size = report.pixelWidth * report.pixelHeight;
    send("share_generate_image_ok", {{"chat_session_id", report.sessionId},
                                     {"message_count", report.messageCount},
                                     {"image_width", report.pixelWidth},
                                     {"image_height", report.pixelHeight},
                                     {"image_size", size},
                                     {"raw_image_width", report.pixelWidth},
                                     {"raw_image_height", report.pixelHeight},
                                     {"raw_image_size", size},
                                     {"is_clamped", boolValue(report.isClamped)},
                                     {"duration_ms", report.durationMs},
                                     {"image_generation_duration_ms", report.generationDurationMs}});
}

// A failure reports its size only under the raw_image keys and does not read isClamped. If the
// bitmap's dimensions were left at their defaults, width, height and size all go out as 0.
void trackShareGenerateImageFailed(const ShareImageReport& report, const std::string& errorDescription) {
    send("share_generate_image_failed", {{"chat_session_id", report.sessionId},
                                         {"message_count", report.messageCount},
                                         {"error_description", errorDescription},
                                         {"duration_ms", report.durationMs},
                                         {"image_generation_duration_ms", report.generationDurationMs},
                                         {"raw_image_width", report.pixelWidth},
                                         {"raw_image_height", report.pixelHeight},
                                         {"raw_image_size", report.pixelWidth * report.pixelHeight}});
}

void trackImageEditRotateClick(const std::string& sessionId) {
    send("image_edit_rotate_click", {{"chat_session_id", sessionId}});
}

// Going through trackSessionEvent yields the same one-property map that the rotate event builds
// itself.
void trackImageEditDrag(const std::string& sessionId) {
    trackSessionEvent("image_edit_drag", sessionId);
}

void trackImageEditCancel(const std::string& sessionId, std::int64_t timeElapsed) {
    send("image_edit_cancel", {{"chat_session_id", sessionId}, {"time_elapsed", timeElapsed}});
}

// The fields are forwarded as they stand, so one the caller forgets to fill goes out as 0 and
// cannot be told from a measured 0.
void trackImageEditCommit(const ImageEditCommit& commit) {
    send("image_edit_commit", {{"chat_session_id", commit.sessionId},
                               {"raw_image_width", commit.rawImageWidth},
                               {"raw_image_height", commit.rawImageHeight},
                               {"image_width", commit.imageWidth},
                               {"image_height", commit.imageHeight},
                               {"rotate_degrees", commit.rotateDegrees},
                               {"time_elapsed", commit.timeElapsed}});
}

}  // namespace VTEvent
