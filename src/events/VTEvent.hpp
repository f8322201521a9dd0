#pragma once

#include "src/events/VTEventProperties.hpp"
#include "src/events/VTEventValue.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The one channel through which every analytics event leaves the app.
namespace VTEvent {

// Hands the event to the product-analytics client and, once the real-user-monitoring client has
// started, to that client as a "custom_event" action with the same map. Synchronous on the caller's
// thread, from any thread; nothing is queued, retried or reported back.
void send(const std::string& name, const PropertyMap& properties = {});

// The current conversation's id for "chat_session_id": empty when nobody is signed in and while the
// current conversation is the new, empty one. Called on the main actor.
std::string currentChatSessionId();

// The account layer installs how the current conversation id is read; until then it is empty.
void setCurrentChatSessionIdSource(std::function<std::string()> source);

// "http_request": the request path without scheme, host and query, and the request's id.
void trackHttpRequest(const std::string& path, const std::string& clientTraceId);

// "create_pow_error".
void trackCreatePowError(bool isResponseError, const std::string& traceId, const std::string& cfRayId,
                         const std::string& hwcRay);

// "voice_fetch_cache": the hold-to-talk recording whose cached transcript is being fetched; "audio_id"
// only when it is known.
void trackVoiceFetchCache(const std::string& sessionId, const std::string& voiceSessionId,
                          std::int64_t timeElapsed, const std::optional<std::string>& audioId);

// "feedback_page_open": the page from which the help centre was opened.
void trackFeedbackPageOpen(Properties::PageName pageName);

// "search_enabled_toggle": every change of the stored web-search toggle, with its cause.
void trackSearchEnabledToggle(Properties::SearchToggleReason reason, bool isEnabled);
// "input_switch_to_voice".
void trackInputSwitchToVoice(const std::string& sessionId, Properties::VoiceSwitchReason reason);
// "input_switch_to_text".
void trackInputSwitchToText(const std::string& sessionId, Properties::TextSwitchReason reason);
// "ruminex_toggle" and "search_toggle": the composer's toggles as the user sets them.
void trackRuminexToggle(const std::string& sessionId, bool isEnabled);
void trackSearchToggle(const std::string& sessionId, bool isEnabled, bool isEditMode);
// "file_upload_click": the upload menu shown (1) or closed (0).
void trackFileUploadClick(const std::string& sessionId, bool isEnabled);
// "edit_input_cancel": why editing a sent message ended.
void trackEditInputCancel(const std::string& sessionId, std::int64_t messageId,
                          Properties::MessageActionButtonPosition position,
                          Properties::EditCancelReason reason);
// "switch_session".
void trackSwitchSession(const std::string& sessionId);
// "app_enter_background" and "app_enter_foreground": whole seconds since the previous transition.
void trackAppEnterBackground(std::int64_t duration);
void trackAppEnterForeground(std::int64_t duration);

// "mermaid_preview_click": where the full-screen viewer was opened from ("image" or "button").
void trackMermaidPreviewClick(const std::string& sessionId, std::int64_t messageId,
                              std::optional<std::int64_t> mermaidId, bool onImage);
// "mermaid_tab_change": the inline diagram's switch now shows the image or the code.
void trackMermaidTabChange(const std::string& sessionId, std::int64_t messageId,
                           std::optional<std::int64_t> mermaidId, bool showsImage);
// "mermaid_save_click": a save of a diagram, from its inline view or from the full-screen viewer.
void trackMermaidSaveClick(const std::string& sessionId, std::int64_t messageId,
                           std::optional<std::int64_t> mermaidId, bool isInline);

// The sign-in screens' events.
// "login_button_click" {login_button_name, page_name}.
void trackLoginButtonClick(Properties::LoginButtonName buttonName, Properties::PageName pageName);
// "login_request_result" {login_request_type, is_success 0 or 1, time_elapsed in whole ms when given}.
void trackLoginRequestResult(Properties::LoginRequestType type, bool isSuccess,
                             std::optional<std::int64_t> timeElapsed = std::nullopt);
using LoginSdkRequestType = Properties::LoginSdkRequestType;
// "login_sdk_request_result" {login_sdk_request_type, is_success 0 or 1, login_sdk_request_error_code
// and time_elapsed (whole ms) when given}.
void trackLoginSdkRequestResult(LoginSdkRequestType type, bool isSuccess,
                                std::optional<std::int64_t> errorCode = std::nullopt,
                                std::optional<std::int64_t> timeElapsed = std::nullopt);
// "shumei_get_device_id_error" {description}.
void trackDeviceIdError(const std::string& description);
// "hcaptcha_error" {hcaptcha_error_type, description}.
void trackHcaptchaError(const std::string& type, const std::string& description);
// "hcaptcha_token_resolved" (no properties; the token never goes into an event).
void trackHcaptchaTokenResolved();
// "page_show" {page_name, and "is_cn", "has_wechat", "has_one_tap" as 0 or 1 for each flag given}.
void trackPageShow(Properties::PageName pageName, std::optional<bool> isCN = std::nullopt,
                   std::optional<bool> hasWechat = std::nullopt,
                   std::optional<bool> hasOneTap = std::nullopt);
// "sms_code_button_click" {page_name}.
void trackSmsCodeButtonClick(Properties::PageName pageName);

// The update prompt's events.
// "update_window_show" {update_window_source}.
void trackUpdateWindowShow(Properties::UpdateWindowSource source);
// "button_click" {button_name, extra_data}: the extra pairs as compact JSON text in their order, or the
// empty text without them.
void trackButtonClick(
    Properties::ButtonName buttonName,
    const std::optional<std::vector<std::pair<std::string, std::string>>>& extraData = std::nullopt);

}  // namespace VTEvent
