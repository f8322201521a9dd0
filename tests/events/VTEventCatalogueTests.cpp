// Each sender of the analytics vocabulary against the recording client: the event's name and its
// whole property map (keys and values), with the optional keys given and left out.
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventProfile.hpp"
#include "src/events/VTEventSessions.hpp"
#include "src/events/VTEventShare.hpp"
#include "src/events/VTEventStream.hpp"

#include "tests/events/SentEventTable.hpp"
#include "tests/events/TelemetryFixture.hpp"

namespace VTEventCatalogueTests {

namespace {

using SentEventTable::i;
using SentEventTable::Row;
using SentEventTable::s;
namespace P = VTEvent::Properties;

// Adds nothing to the fixture; the subclass only gives these tests a suite name of their own. The
// single test below gets one SetUp and one TearDown, so all rows share one data folder and one set
// of clients. What keeps the rows apart is the clear before each send, and so a row must not count
// on anything an earlier row recorded.
class VTEventCatalogueTests : public TelemetryFixture {};

// Works from a table so that a new sender needs one row and no new test code. A row passes only if
// its lambda records exactly one event and the whole property map matches, so a key that is added,
// dropped or renamed in a sender fails here even when the other values are right. Some senders
// have one row with an optional argument and one without: trackLoginRequestResult with 250 must
// record time_elapsed as 250, and without it the key must be missing, not zero.
TEST_F(VTEventCatalogueTests, EverySenderSendsItsNameAndProperties) {
    using VTEvent::LoginSdkRequestType;
    // The lambdas capture nothing and run only when the helper calls them, so building the table
    // sends nothing. s and i pick the std::string or std::int64_t alternative of the property
    // value, and equality of variants compares the alternative as well as the content, so i(1)
    // does not match a recorded text 1. Booleans are expected as 0 or 1. The trackSearchToggle row
    // gives its two flags different values: false, true expects is_enabled 0 and chat_is_edit_mode
    // 1, so a swap of the two would show.
    const std::vector<Row> rows = {
        // Composer and conversation toggles.
        {[] { VTEvent::trackInputSwitchToVoice("s1", P::VoiceSwitchReason::userTap); },
         "input_switch_to_voice",
         {{"chat_session_id", s("s1")}, {"voice_switch_reason", s("user_tap")}}},
        {[] { VTEvent::trackInputSwitchToVoice("", P::VoiceSwitchReason::initFromConfig); },
         "input_switch_to_voice",
         {{"chat_session_id", s("")}, {"voice_switch_reason", s("init_from_config")}}},
        {[] { VTEvent::trackSearchEnabledToggle(P::SearchToggleReason::serverTrigger, true); },
         "search_enabled_toggle",
         {{"search_toggle_reason", s("server_trigger")}, {"is_search_enable", i(1)}}},
        {[] { VTEvent::trackSearchToggle("s1", false, true); },
         "search_toggle",
         {{"chat_session_id", s("s1")}, {"chat_is_edit_mode", i(1)}, {"is_enabled", i(0)}}},
        {[] { VTEvent::trackRuminexToggle("s1", true); },
         "ruminex_toggle",
         {{"chat_session_id", s("s1")}, {"is_enabled", i(1)}}},
        {[] { VTEvent::trackFileUploadClick("s1", false); },
         "file_upload_click",
         {{"chat_session_id", s("s1")}, {"is_enabled", i(0)}}},
        // Chat page and sidebar.
        {[] { VTEvent::trackNewChatClick("s1", 420, P::NewChatButtonPosition::topBar); },
         "new_chat_click",
         {{"chat_session_id", s("s1")},
          {"chat_context_length", i(420)},
          {"new_chat_button_position", s("top_bar")}}},
        {[] { VTEvent::trackSessionDeleteClick("gone"); },
         "session_delete_click",
         {{"chat_session_id", s("gone")}}},
        {[] { VTEvent::trackSessionRenameClick("s1", "Old", "New"); },
         "session_rename_click",
         {{"chat_session_id", s("s1")}, {"initial_title", s("Old")}, {"final_title", s("New")}}},
        // Update window and share link.
        {[] { VTEvent::trackUpdateWindowShow(P::UpdateWindowSource::auto_); },
         "update_window_show",
         {{"update_window_source", s("auto")}}},
        {[] { VTEvent::trackButtonClick(P::ButtonName::shareGenerateLink); },
         "button_click",
         {{"button_name", s("share_generate_link")}, {"extra_data", s("")}}},
        {[] {
             // The extra pairs travel as one text: extra_data holds a JSON object written out as a
             // string, here with the single member update_window_source, and not as separate
             // properties of the event. Compare trackUpdateWindowShow above, where
             // update_window_source is a property key of its own with the same value auto. The
             // expected text is compared character by character, so a space after the colon or
             // another quoting would fail the row. The row before this one passes no pairs and
             // still expects the extra_data key.
             VTEvent::trackButtonClick(
                 P::ButtonName::updateWindowUpdate,
                 std::vector<std::pair<std::string, std::string>>{{"update_window_source", "auto"}});
         },
         "button_click",
         {{"button_name", s("update_window_update")},
          {"extra_data", s(R"({"update_window_source":"auto"})")}}},
        // Application life.
        {[] { VTEvent::trackAppEnterBackground(12); }, "app_enter_background", {{"duration", i(12)}}},
        {[] { VTEvent::trackAppEnterForeground(90); }, "app_enter_foreground", {{"duration", i(90)}}},
        // Diagnostics.
        {[] { VTEvent::trackDeviceIdError("internal_error_code_7"); },
         "shumei_get_device_id_error",
         {{"description", s("internal_error_code_7")}}},
        {[] { VTEvent::trackDatabaseCommonError("disk full"); },
         "database_common_error",
         {{"description", s("disk full")}}},
        // Sign-in screens.
        {[] { VTEvent::trackPageShow(P::PageName::smsLogin); }, "page_show", {{"page_name", s("sms_login")}}},
        {[] { VTEvent::trackPageShow(P::PageName::loginEntry, true, false, true); },
         "page_show",
         {{"page_name", s("login_entry")}, {"is_cn", i(1)}, {"has_wechat", i(0)}, {"has_one_tap", i(1)}}},
        {[] {
             // Two enum values go to two keys: the button to login_button_name and the page to
             // page_name, so sendSmsOtp and resetPasswordVerify come out as send_sms_otp and
             // reset_password_verify. The page_show rows above use the same page_name key, and
             // show how optional flags behave: smsLogin without flags records page_name alone,
             // while loginEntry with true, false, true records is_cn 1, has_wechat 0 and
             // has_one_tap 1. A false flag is therefore a recorded 0, which differs from a key
             // left out.
             VTEvent::trackLoginButtonClick(P::LoginButtonName::sendSmsOtp, P::PageName::resetPasswordVerify);
         },
         "login_button_click",
         {{"login_button_name", s("send_sms_otp")}, {"page_name", s("reset_password_verify")}}},
        {[] { VTEvent::trackSmsCodeButtonClick(P::PageName::mobileRebindVerifyNew); },
         "sms_code_button_click",
         {{"page_name", s("mobile_rebind_verify_new")}}},
        {[] { VTEvent::trackLoginRequestResult(P::LoginRequestType::checkEmailCode, false); },
         "login_request_result",
         {{"login_request_type", s("check_email_code")}, {"is_success", i(0)}}},
        {[] { VTEvent::trackLoginRequestResult(P::LoginRequestType::loginByMobileSms, true, 250); },
         "login_request_result",
         {{"login_request_type", s("login_by_mobile_sms")}, {"is_success", i(1)}, {"time_elapsed", i(250)}}},
        {[] { VTEvent::trackHcaptchaError("sessionTimeout", "the challenge timed out"); },
         "hcaptcha_error",
         {{"hcaptcha_error_type", s("sessionTimeout")}, {"description", s("the challenge timed out")}}},
        {[] { VTEvent::trackHcaptchaTokenResolved(); }, "hcaptcha_token_resolved", {}},
        // Sign-in clients.
        {[] { VTEvent::trackLoginSdkRequestResult(LoginSdkRequestType::getDeviceId, false, 42, 30); },
         "login_sdk_request_result",
         {{"login_sdk_request_type", s("get_device_id")},
          {"is_success", i(0)},
          {"login_sdk_request_error_code", i(42)},
          {"time_elapsed", i(30)}}},
        {[] { VTEvent::trackLoginSdkRequestResult(LoginSdkRequestType::oneTapPreverify, true); },
         "login_sdk_request_result",
         {{"login_sdk_request_type", s("one_tap_preverify")}, {"is_success", i(1)}}},
        // Diagrams.
        {[] { VTEvent::trackMermaidPreviewClick("s1", 7, 3, true); },
         "mermaid_preview_click",
         {{"chat_session_id", s("s1")},
          {"chat_message_id", i(7)},
          {"mermaid_preview_click_position", s("image")},
          {"mermaid_id", i(3)}}},
        {[] { VTEvent::trackMermaidPreviewClick("s1", -1, std::nullopt, false); },
         "mermaid_preview_click",
         {{"chat_session_id", s("s1")},
          {"chat_message_id", i(-1)},
          {"mermaid_preview_click_position", s("button")}}},
        {[] { VTEvent::trackMermaidSaveClick("s1", 7, 3, false); },
         "mermaid_save_click",
         {{"chat_session_id", s("s1")},
          {"chat_message_id", i(7)},
          {"is_inline_mermaid", i(0)},
          {"mermaid_id", i(3)}}},
        {[] { VTEvent::trackMermaidTabChange("s1", 7, 3, false); },
         "mermaid_tab_change",
         {{"chat_session_id", s("s1")},
          {"chat_message_id", i(7)},
          {"inline_mermaid_display", s("code")},
          {"mermaid_id", i(3)}}},
        // Sharing.
        {[] { VTEvent::trackShareHandleGeneratedImage("s1", true, false); },
         "share_handle_generated_image",
         {{"chat_session_id", s("s1")}, {"share_generated_image_activity", s("save")}, {"is_success", i(0)}}},
        {[] { VTEvent::trackShareHandleGeneratedImage("s1", false, true); },
         "share_handle_generated_image",
         {{"chat_session_id", s("s1")}, {"share_generated_image_activity", s("more")}, {"is_success", i(1)}}},
        {[] { VTEvent::trackShareActivityCompletion(std::nullopt, false, std::nullopt, true); },
         "share_activity_completion",
         {{"ios_activity_type", s("none")},
          {"completed", i(0)},
          {"ios_activity_error", s("nil")},
          {"share_type", s("link")}}},
        {[] {
             // Here both optional texts are given and recorded as they are. In the row above both
             // are std::nullopt, and this sender then records the placeholder texts none and nil
             // instead of dropping the keys, so its four keys are present in either case. That
             // differs from mermaid_id in the mermaid_preview_click rows and audio_id in the
             // voice_fetch_cache rows, which vanish when no value is given. The last argument
             // chooses share_type: true gives link, as above, and false gives image.
             VTEvent::trackShareActivityCompletion(std::string("copy"), true, std::string("denied"), false);
         },
         "share_activity_completion",
         {{"ios_activity_type", s("copy")},
          {"completed", i(1)},
          {"ios_activity_error", s("denied")},
          {"share_type", s("image")}}},
        {[] { VTEvent::trackShareMultiselectCancel("s1", 4); },
         "share_multiselect_cancel",
         {{"chat_session_id", s("s1")}, {"message_count", i(4)}}},
        {[] { VTEvent::trackShareGenerateLinkOk("shared", 6); },
         "share_generate_link_ok",
         {{"chat_session_id", s("shared")}, {"message_count", i(6)}}},
        {[] { VTEvent::trackPopupShow(false, true); },
         "popup_show",
         {{"popup_name", s("share_link_confirm")}, {"popup_show_type", s("manual")}}},
        {[] { VTEvent::trackPopupDismiss(false, false); },
         "popup_dismsiss",
         {{"popup_name", s("share_link_confirm")}, {"popup_dismiss_type", s("auto")}}},
        {[] { VTEvent::trackPopupDismiss(true, true); },
         "popup_dismsiss",
         {{"popup_name", s("share_link_system_share")}, {"popup_dismiss_type", s("manual")}}},
        // Editing and input.
        {[] { VTEvent::trackSwitchSession(""); }, "switch_session", {{"chat_session_id", s("")}}},
        {[] { VTEvent::trackSessionEvent("any_session_event", "s9"); },
         "any_session_event",
         {{"chat_session_id", s("s9")}}},
        // Profile pages.
        {[] { VTEvent::trackAccountDeleteClick(); }, "account_delete_click", {}},
        {[] { VTEvent::trackDeleteAllChatHistoryClick(); }, "delete_all_chat_history_click", {}},
        {[] { VTEvent::trackLogoutClick(); }, "logout_click", {}},
        {[] { VTEvent::trackAllowTrainingToggle(false); },
         "allow_training_toggle",
         {{"target_switch_state", i(0)}}},
        {[] { VTEvent::trackLogoutAllSessionsClick(); }, "logout_all_sessions_click", {}},
        {[] { VTEvent::trackLogoutAllSessionsResult(true); },
         "logout_all_sessions_result",
         {{"is_success", i(1)}}},
        {[] {
             // The message id, the position of the button and the reason each have their own key,
             // and the id 9 is recorded as an integer. A message id of -1, as in the
             // stop_button_click row below and the second mermaid_preview_click row above, is
             // recorded as it is and does not remove the key. Reasons are kept under a key for
             // their event: cancelling an edit records edit_cancel_reason, while switching to text
             // records text_switch_reason, so there is no common reason key to look up.
             VTEvent::trackEditInputCancel("s1", 9, P::MessageActionButtonPosition::userBubble,
                                           P::EditCancelReason::openSessionList);
         },
         "edit_input_cancel",
         {{"chat_session_id", s("s1")},
          {"chat_message_id", i(9)},
          {"message_action_button_position", s("user_bubble")},
          {"edit_cancel_reason", s("open_session_list")}}},
        {[] { VTEvent::trackInputSwitchToText("s1", P::TextSwitchReason::voiceUnavailable); },
         "input_switch_to_text",
         {{"chat_session_id", s("s1")}, {"text_switch_reason", s("voice_unavailable")}}},
        {[] { VTEvent::trackVoiceFetchCache("s1", "V-1", 80, std::string("a9")); },
         "voice_fetch_cache",
         {{"chat_session_id", s("s1")},
          {"voice_session_uuid", s("V-1")},
          {"time_elapsed", i(80)},
          {"audio_id", s("a9")}}},
        {[] { VTEvent::trackVoiceFetchCache("s1", "V-1", 80, std::nullopt); },
         "voice_fetch_cache",
         {{"chat_session_id", s("s1")}, {"voice_session_uuid", s("V-1")}, {"time_elapsed", i(80)}}},
        {[] { VTEvent::trackStopButtonClick("s1", -1, false); },
         "stop_button_click",
         {{"chat_session_id", s("s1")}, {"chat_message_id", i(-1)}, {"is_pending_stop", i(0)}}},
        {[] { VTEvent::trackImageEditCancel("s1", 1500); },
         "image_edit_cancel",
         {{"chat_session_id", s("s1")}, {"time_elapsed", i(1500)}}},
        {[] { VTEvent::trackImageEditRotateClick("s1"); },
         "image_edit_rotate_click",
         {{"chat_session_id", s("s1")}}},
        {[] { VTEvent::trackImageEditDrag("s1"); }, "image_edit_drag", {{"chat_session_id", s("s1")}}},
        {[] { VTEvent::trackFeedbackPageOpen(P::PageName::unexpected); },
         "feedback_page_open",
         {{"page_name", s("unexpected")}}},
        // Streams.
        {[] { VTEvent::trackSseRequest(P::StreamScenario::continue_, "T-1", 12); },
         "sse_request",
         {{"stream_scenario", s("continue")}, {"sse_transaction_uuid", s("T-1")}, {"time_elapsed", i(12)}}},
        {[] { VTEvent::trackSseReady("s1", "T-1", P::StreamScenario::autoResume, 30); },
         "sse_ready",
         {{"chat_session_id", s("s1")},
          {"sse_transaction_uuid", s("T-1")},
          {"stream_scenario", s("auto_resume")},
          {"sse_time_elapsed", i(30)}}},
        {[] { VTEvent::trackSseDisconnected("s1", "T-1", 40, P::StreamScenario::edit); },
         "sse_disconnected",
         {{"chat_session_id", s("s1")},
          {"sse_transaction_uuid", s("T-1")},
          {"sse_time_elapsed", i(40)},
          {"stream_scenario", s("edit")}}},
        {[] { VTEvent::trackSseFinished("s1", "T-1", 50, P::StreamScenario::regenerate); },
         "sse_finished",
         {{"chat_session_id", s("s1")},
          {"sse_transaction_uuid", s("T-1")},
          {"sse_time_elapsed", i(50)},
          {"stream_scenario", s("regenerate")}}},
        {[] { VTEvent::trackSseInterrupted("s1", "T-1", 60, P::StreamScenario::resume); },
         "sse_interrupted",
         {{"chat_session_id", s("s1")},
          {"sse_transaction_uuid", s("T-1")},
          {"sse_time_elapsed", i(60)},
          {"stream_scenario", s("resume")}}},
        {[] { VTEvent::trackMessageResume("s1", 11, "T-2", "button"); },
         "message_resume",
         {{"chat_session_id", s("s1")},
          {"chat_message_id", i(11)},
          {"sse_transaction_uuid", s("T-2")},
          {"resume_trigger", s("button")}}},
    };
    // Runs the rows in table order. A wrong name or property map is reported and the next row
    // still runs, but a row that records no event or more than one stops the helper at its
    // ASSERT_EQ, and the rows after it go unchecked in that run. The trace shows only the event
    // name, which can stand for more than one row. Among the stream rows, sse_request expects
    // time_elapsed where the other sse events expect sse_time_elapsed, so giving them one common
    // key in the senders would fail the table.
    SentEventTable::expectEachSendsItsEvent(rows);
}

}  // namespace

}  // namespace VTEventCatalogueTests
