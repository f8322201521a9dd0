/*
 * Defines the enums that event properties may take and the exact text sent for each case. Every
 * enum has a `RawEnum` specialisation in `Foundation` whose `values` array lists the texts in the
 * order of the cases. The trackers pass an enum to `text`, which asks `Foundation::toRaw` for the
 * text and returns it as an owned string for the property map. Case and text are tied by position
 * alone, so an enum and its array have to be changed together.
 */
#pragma once

#include "platform/json/RawEnum.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The closed value sets of event properties. Each case stands for one fixed text, sent exactly as
// listed; `toRaw`/`fromRaw` (exact, case-sensitive) convert. Cases whose text is a C++ keyword end
// with an underscore.
namespace VTEvent::Properties {

// `continue` is a keyword, hence the underscore; the text sent is still "continue".
enum class StreamScenario { completion, edit, regenerate, continue_, resume, autoResume };
enum class GestureArea { inputField, actionBar };
// Used under the "page_name" key by the page, sign-in button, SMS-code and feedback events, so
// changing one text here changes it in all of them.
enum class PageName {
    loginEntry,
    register_,
    wechatVerification,
    appleVerification,
    resetPasswordVerify,
    resetPassword,
    smsLogin,
    passwordLogin,
    hcaptcha,
    shumeiCaptcha,
    ageVerification,
    mobileRebindVerify,
    mobileRebindVerifyNew,
    welcome,
    chat,
    settings,
    dataControls,
    accounts,
    accountDeletion,
    imageEdit,
    feedback,
    unexpected
};
enum class StopStreamReason { stopButton, voiceInput };
enum class StreamErrorStage { send, waitReady, waitFirstDelta, wip };
// The one enum here whose multi-word texts keep the camel case of the cases; the others use
// underscores.
enum class HttpBadResponseDataType { missingExpectedData, decodeError };
enum class MessageActionButtonPosition { menu, footer, userBubble };
enum class ChunkProcessErrorType {
    unknownEvent,
    parseError,
    semanticError,
    typeError,
    operationError,
    pathError
};
// Names what was pressed, whereas `LoginRequestType` names the server request. Their texts differ
// in word order: `googleLogin` is "google_login" here, `loginGoogle` is "login_google" there.
enum class LoginButtonName {
    navigatePwdLogin,
    navigateSmsLogin,
    navigateRegister,
    oneTapLogin,
    wechatLogin,
    googleLogin,
    appleLogin,
    confirm,
    sendSmsOtp,
    sendEmailOtp
};
// Covers more than signing in: code checks, password resets, the birthday and binding changes
// share this set, so counts of sign-ins need a filter on the type.
enum class LoginRequestType {
    ipToLocation,
    createSmsVerificationCode,
    createEmailVerificationCode,
    loginByPassword,
    loginByMobileSms,
    register_,
    loginOneTap,
    loginWechat,
    loginApple,
    loginGoogle,
    loginGoogleOauth,
    wechatMobileVerification,
    appleMobileVerification,
    checkSmsCode,
    checkEmailCode,
    mobileResetPassword,
    emailResetPassword,
    setBirthday,
    rebindMobileStart,
    rebindMobileFinish,
    unbindWechat,
    bindWechat
};
// Separates the user's own click (`userClick`) from changes caused by sessions, launch, login, the
// server or a link scheme.
enum class SearchToggleReason {
    userClick,
    login,
    launch,
    createSession,
    resetSession,
    serverTrigger,
    deleteSession,
    invalidSession,
    sharePreviewFailed,
    scheme
};
// `auto_` carries the underscore because `auto` is a keyword; it is sent as "auto".
enum class UpdateWindowSource { auto_, profile };
enum class ButtonName { updateWindowCancel, updateWindowUpdate, shareGenerateLink };
enum class VoiceSwitchReason { userTap, initFromConfig, unknown };
// Shares the texts "user_tap" and "unknown" with `VoiceSwitchReason`. They stay apart because each
// enum has its own property key.
enum class TextSwitchReason { userTap, sendFailure, nonEmptyInput, voiceUnavailable, unknown };
enum class EditCancelReason {
    messageOverlay,
    cancelButton,
    backButton,
    openSessionList,
    changeSession,
    others
};
enum class NewChatButtonPosition { sessionList, bottomBar, topBar };
// The outside sign-in, device-risk and captcha clients' requests.
enum class LoginSdkRequestType {
    getDeviceId,
    oneTapPreverify,
    oneTapVerify,
    appleSignin,
    googleSignin,
    wechatSignin,
    googleOauthSignin,
    fetchShumeiCaptcha,
    fetchHcaptcha
};

}  // namespace VTEvent::Properties

namespace Foundation {

// A specialisation has to sit in the template's namespace and be declared before anything first
// uses it for that enum, which is why these blocks come before `text`. Static constexpr members
// are implicitly inline, so several source files can include them.
template <>
struct RawEnum<VTEvent::Properties::StreamScenario> {
    static constexpr std::string_view name = "StreamScenario";
    // Read row by row: `continue_` is case 3 and takes the fourth text, "continue"; `autoResume`
    // is case 5 and takes the sixth.
    static constexpr std::array<std::string_view, 6> values{"completion", "edit",   "regenerate",
                                                            "continue",   "resume", "auto_resume"};
};
template <>
struct RawEnum<VTEvent::Properties::GestureArea> {
    static constexpr std::string_view name = "GestureArea";
    static constexpr std::array<std::string_view, 2> values{"input_field", "action_bar"};
};
template <>
struct RawEnum<VTEvent::Properties::PageName> {
    static constexpr std::string_view name = "PageName";
    // The size is written by hand. One text too many fails to compile, but raising the number
    // without adding a text leaves an empty last entry, which would be sent as empty text. With 22
    // cases the last index is 21, "unexpected"; a new case inserted before it needs its text
    // inserted at the same place.
    static constexpr std::array<std::string_view, 22> values{"login_entry",
                                                             "register",
                                                             "wechat_verification",
                                                             "apple_verification",
                                                             "reset_password_verify",
                                                             "reset_password",
                                                             "sms_login",
                                                             "password_login",
                                                             "hcaptcha",
                                                             "shumei_captcha",
                                                             "age_verification",
                                                             "mobile_rebind_verify",
                                                             "mobile_rebind_verify_new",
                                                             "welcome",
                                                             "chat",
                                                             "settings",
                                                             "data_controls",
                                                             "accounts",
                                                             "account_deletion",
                                                             "image_edit",
                                                             "feedback",
                                                             "unexpected"};
};
template <>
struct RawEnum<VTEvent::Properties::StopStreamReason> {
    static constexpr std::string_view name = "StopStreamReason";
    static constexpr std::array<std::string_view, 2> values{"stop_button", "voice_input"};
};
template <>
struct RawEnum<VTEvent::Properties::StreamErrorStage> {
    static constexpr std::string_view name = "StreamErrorStage";
    static constexpr std::array<std::string_view, 4> values{"send", "wait_ready", "wait_first_delta", "wip"};
};
template <>
struct RawEnum<VTEvent::Properties::HttpBadResponseDataType> {
    static constexpr std::string_view name = "HttpBadResponseDataType";
    // These two texts are sent in camel case; giving them underscores to match the other sets
    // would split the recorded values in two.
    static constexpr std::array<std::string_view, 2> values{"missingExpectedData", "decodeError"};
};
template <>
struct RawEnum<VTEvent::Properties::MessageActionButtonPosition> {
    static constexpr std::string_view name = "MessageActionButtonPosition";
    static constexpr std::array<std::string_view, 3> values{"menu", "footer", "user_bubble"};
};
template <>
struct RawEnum<VTEvent::Properties::ChunkProcessErrorType> {
    static constexpr std::string_view name = "ChunkProcessErrorType";
    // Case 3, `typeError`, gives "type_error". Reordering the cases without the texts would still
    // compile and mislabel the events.
    static constexpr std::array<std::string_view, 6> values{
        "unknown_event", "parse_error", "semantic_error", "type_error", "operation_error", "path_error"};
};
template <>
struct RawEnum<VTEvent::Properties::LoginButtonName> {
    static constexpr std::string_view name = "LoginButtonName";
    // Two rows of five, read left to right: `googleLogin` is case 5 and starts the second row,
    // `sendEmailOtp` is case 9 and ends it.
    static constexpr std::array<std::string_view, 10> values{
        "navigate_pwd_login", "navigate_sms_login", "navigate_register", "one_tap_login", "wechat_login",
        "google_login",       "apple_login",        "confirm",           "send_sms_otp",  "send_email_otp"};
};
template <>
struct RawEnum<VTEvent::Properties::LoginRequestType> {
    static constexpr std::string_view name = "LoginRequestType";
    // `rebindMobileStart` is case 18 and `rebindMobileFinish` case 19; `unbindWechat` (20) comes
    // before `bindWechat` (21). Swapping such a pair on one side only would report the opposite
    // action.
    static constexpr std::array<std::string_view, 22> values{"ip_to_location",
                                                             "create_sms_verification_code",
                                                             "create_email_verification_code",
                                                             "login_by_password",
                                                             "login_by_mobile_sms",
                                                             "register",
                                                             "login_one_tap",
                                                             "login_wechat",
                                                             "login_apple",
                                                             "login_google",
                                                             "login_google_oauth",
                                                             "wechat_mobile_verification",
                                                             "apple_mobile_verification",
                                                             "check_sms_code",
                                                             "check_email_code",
                                                             "mobile_reset_password",
                                                             "email_reset_password",
                                                             "set_birthday",
                                                             "rebind_mobile_start",
                                                             "rebind_mobile_finish",
                                                             "unbind_wechat",
                                                             "bind_wechat"};
};
template <>
struct RawEnum<VTEvent::Properties::SearchToggleReason> {
    static constexpr std::string_view name = "SearchToggleReason";
    // Five texts to a row: `serverTrigger` is case 5 and opens the second row,
    // `sharePreviewFailed` is case 8.
    static constexpr std::array<std::string_view, 10> values{
        "user_click",     "login",          "launch",          "create_session",       "reset_session",
        "server_trigger", "delete_session", "invalid_session", "share_preview_failed", "scheme"};
};
template <>
struct RawEnum<VTEvent::Properties::VoiceSwitchReason> {
    static constexpr std::string_view name = "VoiceSwitchReason";
    static constexpr std::array<std::string_view, 3> values{"user_tap", "init_from_config", "unknown"};
};
template <>
struct RawEnum<VTEvent::Properties::TextSwitchReason> {
    static constexpr std::string_view name = "TextSwitchReason";
    // "unknown" is index 4 here but index 2 in `VoiceSwitchReason`, so a case number means nothing
    // without its enum.
    static constexpr std::array<std::string_view, 5> values{"user_tap", "send_failure", "non_empty_input",
                                                            "voice_unavailable", "unknown"};
};
template <>
struct RawEnum<VTEvent::Properties::UpdateWindowSource> {
    static constexpr std::string_view name = "UpdateWindowSource";
    static constexpr std::array<std::string_view, 2> values{"auto", "profile"};
};
template <>
struct RawEnum<VTEvent::Properties::ButtonName> {
    static constexpr std::string_view name = "ButtonName";
    static constexpr std::array<std::string_view, 3> values{"update_window_cancel", "update_window_update",
                                                            "share_generate_link"};
};
template <>
struct RawEnum<VTEvent::Properties::EditCancelReason> {
    static constexpr std::string_view name = "EditCancelReason";
    // `others` is the last case, index 5; a new reason placed before it needs its text before
    // "others" as well.
    static constexpr std::array<std::string_view, 6> values{
        "message_overlay", "cancel_button", "back_button", "open_session_list", "change_session", "others"};
};
template <>
struct RawEnum<VTEvent::Properties::NewChatButtonPosition> {
    static constexpr std::string_view name = "NewChatButtonPosition";
    static constexpr std::array<std::string_view, 3> values{"session_list", "bottom_bar", "top_bar"};
};
template <>
struct RawEnum<VTEvent::Properties::LoginSdkRequestType> {
    static constexpr std::string_view name = "LoginSdkRequestType";
    // The rows hold five and four texts: `googleSignin` is case 4, `googleOauthSignin` case 6, and
    // they report two different requests.
    static constexpr std::array<std::string_view, 9> values{
        "get_device_id", "one_tap_preverify",   "one_tap_verify",       "apple_signin",  "google_signin",
        "wechat_signin", "google_oauth_signin", "fetch_shumei_captcha", "fetch_hcaptcha"};
};

}  // namespace Foundation

namespace VTEvent::Properties {

// The text of a property value, for building event maps.
template <class E>
std::string text(E value) {
    // Works only for enums with a `RawEnum` specialisation. The conversion is written out because
    // a string is not built implicitly from a `string_view`; the result owns its characters. For
    // example, `text(PageName::smsLogin)` takes index 6 and returns "sms_login".
    return std::string(Foundation::toRaw(value));
}

}  // namespace VTEvent::Properties

// The request-error kinds sent as "http_response_error_type": 0 to 6 are the cases of
// Http::BizResponseError in order, 7 a request without error, 8 a cancelled request.
// Any other number gives the empty text.
std::string_view httpResponseErrorTypeName(int kind);
