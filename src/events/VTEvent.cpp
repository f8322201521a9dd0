/*
 * Turns tracked moments into an event name plus a property map and passes them to `send`, which
 * feeds product analytics first and real-user monitoring once that has started. The `track...`
 * functions here build their values per call and keep nothing afterwards: enums become their fixed
 * text and flags go through `boolValue`. The only state is the installed source of the current
 * chat id, which `currentChatSessionId` calls anew on each read. The trackers do not consult that
 * source; the caller passes the session id in.
 */
#include "src/events/VTEvent.hpp"

#include "src/events/GCYManager.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/events/VTEventSessions.hpp"

namespace VTEvent {

namespace {

// Built on first use, so a source can be installed even during another file's static
// initialisation. The language synchronises only that construction, so installing a source and
// reading it must not overlap.
std::function<std::string()>& chatSessionIdSource() {
    static std::function<std::string()> source;
    return source;
}

}  // namespace

void send(const std::string& name, const PropertyMap& properties) {
    TelemetryClients::productAnalytics()->logEvent(name, properties);
    // Asked again for each event: one sent before the start reaches product analytics alone and is
    // not replayed to monitoring later.
    if (GCYManager::shared().started()) {
        TelemetryClients::realUserMonitoring()->addAction(name, "custom_event", properties);
    }
}

std::string currentChatSessionId() {
    const auto& source = chatSessionIdSource();
    // Calling an empty `std::function` throws `std::bad_function_call`; the test turns "nothing
    // installed" into an empty id instead.
    return source ? source() : std::string();
}

void setCurrentChatSessionIdSource(std::function<std::string()> source) {
    // Replaces any earlier source; installing an empty function brings the empty id back.
    chatSessionIdSource() = std::move(source);
}

void trackHttpRequest(const std::string& path, const std::string& clientTraceId) {
    send("http_request", {{"http_request_path", path}, {"http_client_trace_id", clientTraceId}});
}

// The three request ids are sent even when empty, so their keys are present in each of these
// events.
void trackCreatePowError(bool isResponseError, const std::string& traceId, const std::string& cfRayId,
                         const std::string& hwcRay) {
    send("create_pow_error",
         {{"create_pow_error_type", std::string(isResponseError ? "response_error" : "encode_error")},
          {"http_trace_id", traceId},
          {"cf_ray_id", cfRayId},
          {"hwc_ray", hwcRay}});
}

void trackVoiceFetchCache(const std::string& sessionId, const std::string& voiceSessionId,
                          std::int64_t timeElapsed, const std::optional<std::string>& audioId) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"voice_session_uuid", voiceSessionId},
                           {"time_elapsed", timeElapsed}};
    // A missing id leaves the key out, while a present but empty one is still sent as empty text.
    if (audioId) properties["audio_id"] = *audioId;
    send("voice_fetch_cache", properties);
}

void trackFeedbackPageOpen(Properties::PageName pageName) {
    send("feedback_page_open", {{"page_name", Properties::text(pageName)}});
}

// The flag's key is "is_search_enable" here but "is_enabled" in the composer toggles below, so a
// query over both needs both names.
void trackSearchEnabledToggle(Properties::SearchToggleReason reason, bool isEnabled) {
    send("search_enabled_toggle",
         {{"search_toggle_reason", Properties::text(reason)}, {"is_search_enable", boolValue(isEnabled)}});
}

void trackInputSwitchToVoice(const std::string& sessionId, Properties::VoiceSwitchReason reason) {
    send("input_switch_to_voice",
         {{"chat_session_id", sessionId}, {"voice_switch_reason", Properties::text(reason)}});
}

void trackInputSwitchToText(const std::string& sessionId, Properties::TextSwitchReason reason) {
    send("input_switch_to_text",
         {{"chat_session_id", sessionId}, {"text_switch_reason", Properties::text(reason)}});
}

void trackRuminexToggle(const std::string& sessionId, bool isEnabled) {
    send("ruminex_toggle", {{"chat_session_id", sessionId}, {"is_enabled", boolValue(isEnabled)}});
}

// Two adjacent bools: swapping them at a call still compiles and exchanges the two flags in the
// event.
void trackSearchToggle(const std::string& sessionId, bool isEnabled, bool isEditMode) {
    send("search_toggle", {{"chat_session_id", sessionId},
                           {"chat_is_edit_mode", boolValue(isEditMode)},
                           {"is_enabled", boolValue(isEnabled)}});
}

void trackFileUploadClick(const std::string& sessionId, bool isEnabled) {
    send("file_upload_click", {{"chat_session_id", sessionId}, {"is_enabled", boolValue(isEnabled)}});
}

void trackEditInputCancel(const std::string& sessionId, std::int64_t messageId,
                          Properties::MessageActionButtonPosition position,
                          Properties::EditCancelReason reason) {
    send("edit_input_cancel", {{"chat_session_id", sessionId},
                               {"chat_message_id", messageId},
                               {"message_action_button_position", Properties::text(position)},
                               {"edit_cancel_reason", Properties::text(reason)}});
}

// Goes through `trackSessionEvent` instead of building a map here.
void trackSwitchSession(const std::string& sessionId) {
    trackSessionEvent("switch_session", sessionId);
}

void trackAppEnterBackground(std::int64_t duration) {
    send("app_enter_background", {{"duration", duration}});
}

void trackAppEnterForeground(std::int64_t duration) {
    send("app_enter_foreground", {{"duration", duration}});
}

void trackMermaidPreviewClick(const std::string& sessionId, std::int64_t messageId,
                              std::optional<std::int64_t> mermaidId, bool onImage) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"chat_message_id", messageId},
                           {"mermaid_preview_click_position", std::string(onImage ? "image" : "button")}};
    // Tests presence, not value: a diagram id of 0 is sent, and only an absent one drops the key.
    if (mermaidId) properties["mermaid_id"] = *mermaidId;
    send("mermaid_preview_click", properties);
}

// `showsImage` is the state after the switch: true gives "image", false gives "code".
void trackMermaidTabChange(const std::string& sessionId, std::int64_t messageId,
                           std::optional<std::int64_t> mermaidId, bool showsImage) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"chat_message_id", messageId},
                           {"inline_mermaid_display", std::string(showsImage ? "image" : "code")}};
    if (mermaidId) properties["mermaid_id"] = *mermaidId;
    send("mermaid_tab_change", properties);
}

void trackMermaidSaveClick(const std::string& sessionId, std::int64_t messageId,
                           std::optional<std::int64_t> mermaidId, bool isInline) {
    PropertyMap properties{{"chat_session_id", sessionId},
                           {"chat_message_id", messageId},
                           {"is_inline_mermaid", boolValue(isInline)}};
    if (mermaidId) properties["mermaid_id"] = *mermaidId;
    send("mermaid_save_click", properties);
}

}  // namespace VTEvent
