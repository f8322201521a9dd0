/*
 * Fixes the texts that property enum values are recorded under, since a changed text would
 * silently become a different value to whoever reads the events. toRaw turns an enum value into
 * its text, fromRaw goes back and gives nullopt for a text it does not know, and the values of
 * RawEnum hold the texts of a set in order. The request error names are looked up by a plain
 * integer instead.
 */
#include "src/events/VTEventProperties.hpp"

#include <gtest/gtest.h>

namespace VTEventPropertiesTests {
using namespace VTEvent::Properties;
using Foundation::fromRaw;
using Foundation::toRaw;

TEST(VTEventProperties, TextsRoundTripExactly) {
    EXPECT_EQ(toRaw(StreamScenario::autoResume), "auto_resume");
    EXPECT_EQ(fromRaw<StreamScenario>("auto_resume"), StreamScenario::autoResume);
    // Matching is exact: the enumerator's own spelling, another case and a leading space are each
    // refused, not normalised.
    EXPECT_EQ(fromRaw<StreamScenario>("autoResume"), std::nullopt);
    EXPECT_EQ(fromRaw<StreamScenario>("AUTO_RESUME"), std::nullopt);
    EXPECT_EQ(fromRaw<StreamScenario>(" auto_resume"), std::nullopt);
    EXPECT_EQ(toRaw(StreamScenario::continue_), "continue");
    // The texts checked for this set keep camel case, unlike auto_resume, so no single naming rule
    // derives a text from its enumerator.
    EXPECT_EQ(toRaw(HttpBadResponseDataType::decodeError), "decodeError");
    EXPECT_EQ(toRaw(HttpBadResponseDataType::missingExpectedData), "missingExpectedData");
    EXPECT_EQ(Foundation::RawEnum<PageName>::values.size(), 22u);
    EXPECT_EQ(toRaw(PageName::mobileRebindVerifyNew), "mobile_rebind_verify_new");
    EXPECT_EQ(toRaw(PageName::register_), "register");
    EXPECT_EQ(toRaw(ChunkProcessErrorType::operationError), "operation_error");
    EXPECT_EQ(fromRaw<ChunkProcessErrorType>("path_error"), ChunkProcessErrorType::pathError);
    EXPECT_EQ(toRaw(MessageActionButtonPosition::userBubble), "user_bubble");
    EXPECT_EQ(toRaw(StreamErrorStage::waitFirstDelta), "wait_first_delta");
    EXPECT_EQ(toRaw(GestureArea::actionBar), "action_bar");
    EXPECT_EQ(toRaw(StopStreamReason::voiceInput), "voice_input");
}

TEST(VTEventProperties, FurtherSetsAreInOrder) {
    // The size check fails when a value is added or removed, even one whose text is not checked
    // here.
    EXPECT_EQ(Foundation::RawEnum<LoginButtonName>::values.size(), 10u);
    EXPECT_EQ(toRaw(LoginButtonName::navigatePwdLogin), "navigate_pwd_login");
    EXPECT_EQ(toRaw(LoginButtonName::sendEmailOtp), "send_email_otp");
    EXPECT_EQ(Foundation::RawEnum<LoginRequestType>::values.size(), 22u);
    EXPECT_EQ(toRaw(LoginRequestType::ipToLocation), "ip_to_location");
    EXPECT_EQ(toRaw(LoginRequestType::loginGoogleOauth), "login_google_oauth");
    EXPECT_EQ(toRaw(LoginRequestType::bindWechat), "bind_wechat");
    EXPECT_EQ(Foundation::RawEnum<SearchToggleReason>::values.size(), 10u);
    EXPECT_EQ(toRaw(SearchToggleReason::sharePreviewFailed), "share_preview_failed");
    EXPECT_EQ(toRaw(SearchToggleReason::scheme), "scheme");
    // The outside clients' requests, including those no flow sends yet.
    const std::array<std::string_view, 9> sdkRequests{
        "get_device_id", "one_tap_preverify",   "one_tap_verify",       "apple_signin",  "google_signin",
        "wechat_signin", "google_oauth_signin", "fetch_shumei_captcha", "fetch_hcaptcha"};
    // Compares count, spelling and order at once, so inserting a request in the middle fails too.
    EXPECT_EQ(Foundation::RawEnum<LoginSdkRequestType>::values, sdkRequests);
    EXPECT_EQ(toRaw(LoginSdkRequestType::getDeviceId), "get_device_id");
    EXPECT_EQ(fromRaw<LoginSdkRequestType>("fetch_hcaptcha"), LoginSdkRequestType::fetchHcaptcha);
}

TEST(VTEventProperties, RequestErrorKindNames) {
    const char* expected[] = {"af_error",          "http_error",    "biz_decode_error",
                              "global_code_error", "null_biz_data", "missing_response_data",
                              "create_pow_error",  "none",          "cancelled"};
    // The position in the array is the kind: 0 is af_error, 3 is global_code_error and 8 is
    // cancelled.
    for (int kind = 0; kind < 9; ++kind) EXPECT_EQ(httpResponseErrorTypeName(kind), expected[kind]) << kind;
    // One past the end and a negative kind are both tried, so the lookup must check both bounds.
    EXPECT_EQ(httpResponseErrorTypeName(9), "");
    EXPECT_EQ(httpResponseErrorTypeName(-1), "");
}

}  // namespace VTEventPropertiesTests
