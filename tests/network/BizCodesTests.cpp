#include "src/network/BizCodes.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "src/network/DefaultVTBizCode.hpp"
#include "tests/network/HttpFixture.hpp"

#include <gtest/gtest.h>

namespace BizCodesTests {

namespace {

std::string key(const char* k) {
    return Foundation::localizedString(k);
}
std::string format(const char* k, std::int64_t code) {
    return Foundation::stringWithFormat(key(k), {code});
}

template <class C>
std::optional<std::string> toast(std::int64_t code) {
    return C(code).toastText();
}

}  // namespace

TEST(BizCodes, ToastTables) {
    using namespace BizCodes;
    EXPECT_FALSE(toast<CreateSmsVerificationCode>(0));
    EXPECT_FALSE(toast<LoginByMobileSms>(1));
    EXPECT_FALSE(toast<OneTapLogin>(1));
    EXPECT_FALSE(toast<OauthAppleLogin>(1));
    for (const auto code : {1000, 1001}) {
        EXPECT_FALSE(toast<OauthAppleMobileVerification>(code));
        EXPECT_FALSE(toast<OauthWechatMobileVerification>(code));
    }
    EXPECT_EQ(toast<CreateSmsVerificationCode>(4), format("createCodeFallbackToast", 4));
    EXPECT_EQ(toast<CreateSmsVerificationCode>(99), key("createPassCodeCloudErrorToast"));
    EXPECT_EQ(toast<RebindMobileFinish>(3), format("rebindFallbackToast", 3));
    EXPECT_EQ(toast<OauthGoogleLogin>(5), format("googleSignInFail56", 5));
    EXPECT_EQ(toast<OauthGoogleLogin>(7), format("googleFallbackToast", 7));
    EXPECT_EQ(toast<OauthAppleLogin>(40004), key("appleSignInUserNotFoundToast"));
    EXPECT_EQ(toast<OauthAppleLogin>(40005), format("appleFallbackToast", 40005));
    EXPECT_EQ(toast<OauthWechatMobileVerification>(1002), format("bindWechatFallbackToast", 1002));
    EXPECT_EQ(toast<Login>(-3), format("loginFallbackToast", -3));
    EXPECT_NE(format("loginFallbackToast", -3).find("-3"), std::string::npos);
    for (const auto code : {-1, 2, 9}) EXPECT_EQ(toast<ChatSessionUpdateTitle>(code), key("renameFailed"));
    EXPECT_EQ(toast<ChatSessionUpdateTitle>(5), key("sessionCannotUpdateTitleToast"));
    EXPECT_EQ(toast<ChatSessionDelete>(77), key("sessionDeleteErrorToast"));
    EXPECT_EQ(toast<ShareFork>(3), key("shareLinkInvalidToast"));
}

TEST(BizCodes, NonFailureListsAndDecoding) {
    const auto list = [](auto codes) { return std::vector<std::int64_t>(codes.begin(), codes.end()); };
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(list(Http::DefaultVTBizCode::nonFailureCodes()), V{0});
    EXPECT_EQ(list(BizCodes::AsrFetchCached::nonFailureCodes()), (V{0, 2}));
    EXPECT_EQ(list(BizCodes::LoginByMobileSms::nonFailureCodes()), (V{0, 1}));
    EXPECT_EQ(list(BizCodes::OneTapLogin::nonFailureCodes()), (V{0, 1}));
    EXPECT_EQ(list(BizCodes::OauthAppleLogin::nonFailureCodes()), (V{0, 1}));
    EXPECT_EQ(list(BizCodes::OauthAppleMobileVerification::nonFailureCodes()), (V{0, 1000, 1001}));
    EXPECT_EQ(list(BizCodes::OauthWechatMobileVerification::nonFailureCodes()), (V{0, 1000, 1001}));
    EXPECT_EQ(list(BizCodes::ShareCreate::nonFailureCodes()), V{0});

    const auto decode = [](std::string_view text) {
        return Foundation::decodeJSON<BizCodes::Register>(text, &BizCodes::Register::decode);
    };
    EXPECT_EQ(decode("7")->rawValue, 7);
    EXPECT_EQ(decode("123456")->rawValue, 123456);
    EXPECT_FALSE(decode("\"7\""));
    EXPECT_FALSE(decode("null"));
}

TEST(BizCodes, ShowToastNeedsAWindow) {
    ToastSink::setShared(nullptr);
    BizCodes::Login(2).showToast();  // nothing to show it in, and nothing kept
    auto sink = std::make_shared<RecordingToastSink>();
    ToastSink::setShared(sink);
    BizCodes::Login(2).showToast();
    BizCodes::Login(0).showToast();
    ToastSink::setShared(nullptr);
    ASSERT_EQ(sink->toasts().size(), 1u);
    EXPECT_EQ(sink->toasts()[0].content, key("signInPasswordEmailErrorToast"));
    EXPECT_FALSE(sink->toasts()[0].secondaryContent);
    EXPECT_EQ(sink->toasts()[0].level, ToastSink::Toast::Level::info);
}

}  // namespace BizCodesTests
