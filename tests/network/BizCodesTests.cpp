/*
 * Compares the toasts of the business-code types with a hand-written table and with single picked
 * codes, and checks their non-failure lists and JSON decoding. Expected texts are looked up by
 * key, so a test pins which key a code maps to, not its wording. The table holds a function
 * pointer for each code type, which lets one loop drive types that are otherwise unrelated. Shown
 * toasts are observed through a shared sink: a test installs a recording sink, shows its codes,
 * then sets the shared sink back to null.
 */
#include "src/network/BizCodes.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "src/network/DefaultVTBizCode.hpp"
#include "tests/network/HttpFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace BizCodesTests {

namespace {

// Resolves the key at run time. The table test treats a result equal to the key itself as a
// missing text.
std::string key(const char* k) {
    return Foundation::localizedString(k);
}
// Fills the localized pattern with the code as its single argument; with loginFallbackToast and -3
// the result has to contain "-3", which ToastTables checks.
std::string format(const char* k, std::int64_t code) {
    return Foundation::stringWithFormat(key(k), {code});
}

// Reads the text from a temporary code value without going through a sink, so these checks need no
// setup. An empty optional stands for a code that shows nothing.
template <class C>
std::optional<std::string> toast(std::int64_t code) {
    return C(code).toastText();
}

// One code type's table of toasts, as the service's codes are documented: codes that show nothing,
// codes with a text of their own (a key, or a format filled with the code), and the fallback of
// every other integer.
struct ToastText {
    // A localization key, not the text. It points at a string literal in the table, so nobody owns
    // or frees it.
    const char* key;
    bool isFormat = false;
};
// Gives the bare true in a table row a name: a key followed by filled is a pattern that takes the
// code, and a key alone is a fixed text.
constexpr bool filled = true;
struct CodeEntry {
    std::int64_t code;
    const char* key;
    bool isFormat = false;
};
// Rows are brace-initialized by position, so the order of these members is the order in which each
// row is written. Moving a member means rewriting the table. The type name serves only as a label
// in failure traces.
struct ToastTableRow {
    const char* type;
    // A plain function pointer keeps the code type out of the row, so rows for different types fit
    // in one vector.
    void (*show)(std::int64_t code);
    std::vector<std::int64_t> silent;
    std::vector<CodeEntry> entries;
    ToastText fallback;
};

// Asks whether showToast() can be called on a const value. For a type without that member the
// result is false instead of a compile error, which makes the absence of toasts something a test
// can assert.
template <class C>
constexpr bool hasToasts = requires(const C code) { code.showToast(); };

// Every instantiation has the same signature, void(std::int64_t), which is what allows &show<T> to
// be stored in a row whatever T is.
template <class C>
void show(std::int64_t code) {
    C(code).showToast();
}

// The rows are built on the first call and shared by reference afterwards. A new code or a changed
// key has to be entered here, and the totals asserted in EveryDocumentedToastOfEveryType move with
// it: the Register row, for example, counts 1 silent code, 7 entries and 1 fallback, so 9.
const std::vector<ToastTableRow>& documentedToastTables() {
    static const std::vector<ToastTableRow> rows{
        {"CreateSmsVerificationCode",
         &show<BizCodes::CreateSmsVerificationCode>,
         {0},
         {{1, "authPassCodeFrequentToast"},
          {2, "exectionEnvironmentExecptionToast"},
          {3, "createPassCodeMobileEmptyToast"},
          {5, "rebindMobileToastSameNumber"},
          {99, "createPassCodeCloudErrorToast"}},
         {"createCodeFallbackToast", filled}},
        {"CreateEmailVerificationCode",
         &show<BizCodes::CreateEmailVerificationCode>,
         {0},
         {{1, "authPassCodeFrequentToast"},
          {2, "exectionEnvironmentExecptionToast"},
          {3, "createPassCodeEmailInvalidToast"},
          {4, "createPassCodeEmailDomainNotSupportedToast"}},
         {"createCodeFallbackToast", filled}},
        {"CheckSmsCode",
         &show<BizCodes::CheckSmsCode>,
         {0},
         {{2, "forgotPasswordFailedMobileNotExistToast2"},
          {3, "userIsBannedToast"},
          {7, "authPassCodeExpiredToast"},
          {8, "authPassCodeErrorToast"}},
         {"checkCodeFallbackToast", filled}},
        {"CheckEmailCode",
         &show<BizCodes::CheckEmailCode>,
         {0},
         {{2, "authEmailNotExistToast"},
          {3, "userIsBannedToast"},
          {7, "authPassCodeExpiredToast"},
          {8, "authPassCodeErrorToast"}},
         {"checkCodeFallbackToast", filled}},
        {"MobileResetPassword",
         &show<BizCodes::MobileResetPassword>,
         {0},
         {{2, "forgotPasswordFailedMobileNotExistToast2"},
          {4, "forgotPasswordInvalidPasswordToast"},
          {7, "authPassCodeExpiredToast"},
          {8, "authPassCodeErrorToast"},
          {10, "userIsBannedToast"}},
         {"resetPasswordFallbackToast", filled}},
        {"EmailResetPassword",
         &show<BizCodes::EmailResetPassword>,
         {0},
         {{2, "forgotPasswordFailedEmailNotExistToast2"},
          {4, "forgotPasswordInvalidPasswordToast"},
          {7, "authPassCodeExpiredToast"},
          {8, "authPassCodeErrorToast"},
          {10, "userIsBannedToast"}},
         {"resetPasswordFallbackToast", filled}},
        {"Register",
         &show<BizCodes::Register>,
         {0},
         {{1, "signUpEmailExistsToast"},
          {4, "signUpPasswordInvalidToast"},
          {6, "signUpEmailFromMainlandToast"},
          {7, "authPassCodeExpiredToast"},
          {8, "authPassCodeErrorToast"},
          {9, "signUpEmailDomainNotSupported"},
          {11, "exectionEnvironmentExecptionToast"}},
         {"registerFallbackToast", filled}},
        {"Login",
         &show<BizCodes::Login>,
         {0},
         {{2, "signInPasswordEmailErrorToast"},
          {10, "userIsBannedToast"},
          {11, "exectionEnvironmentExecptionToast"}},
         {"loginFallbackToast", filled}},
        {"LoginByMobileSms",
         &show<BizCodes::LoginByMobileSms>,
         {0, 1},
         {{3, "userIsBannedToast"},
          {6, "signInOnlyFromMainlandToast"},
          {7, "authPassCodeExpiredToast"},
          {8, "authPassCodeErrorToast"},
          {11, "exectionEnvironmentExecptionToast"}},
         {"loginFallbackToast", filled}},
        {"OneTapLogin",
         &show<BizCodes::OneTapLogin>,
         {0, 1},
         {{3, "userIsBannedToast"},
          {6, "signInOnlyFromMainlandToast"},
          {8, "oneClickLoginErrorToast"},
          {11, "exectionEnvironmentExecptionToast"}},
         {"loginFallbackToast", filled}},
        {"OauthGoogleLogin",
         &show<BizCodes::OauthGoogleLogin>,
         {0},
         {{1, "googleSignInTokenVerifiedFailedToast"},
          {2, "exectionEnvironmentExecptionToast"},
          {3, "userIsBannedToast"},
          {5, "googleSignInFail56", filled},
          {6, "googleSignInFail56", filled},
          {10, "userIsBannedToast"},
          {11, "exectionEnvironmentExecptionToast"},
          {12, "googleSignInMainlandToast"}},
         {"googleFallbackToast", filled}},
        {"OauthAppleLogin",
         &show<BizCodes::OauthAppleLogin>,
         {0, 1},
         {{2, "appleSignInTokenVerifiedFailedToast"},
          {3, "userIsBannedToast"},
          {8, "appleSignInAccountAlreadyHasAppleAccountToast"},
          {9, "appleSignInAccountAlreadyBoundOtherEmailToast"},
          {10, "userIsBannedToast"},
          {11, "signInRiskDeviceDetectedToast"},
          {40004, "appleSignInUserNotFoundToast"}},
         {"appleFallbackToast", filled}},
        {"OauthWechatLogin",
         &show<BizCodes::OauthWechatLogin>,
         {0},
         {{2, "wechatSignInSwapCodeInvalidError"},
          {4, "userIsBannedToast"},
          {6, "signInWithWechatOnlyFromMainlandToast"},
          {10, "userIsBannedToast"},
          {11, "exectionEnvironmentExecptionToast"}},
         {"wechatFallbackToast", filled}},
        {"OauthAppleMobileVerification",
         &show<BizCodes::OauthAppleMobileVerification>,
         {0, 1000, 1001},
         {{1, "mobileVerificationAccountExistToast"},
          {2, "mobileVerificationRegistrationExpiredToast"},
          {4, "mobileVerificationSmsVerifyFailedToast"},
          {5, "mobileVerificationSmsExpiredToast"},
          {6, "mobileVerificationMobileBannedToast"},
          {8, "appleMobileVerificationMobileBoundToast"},
          {9, "appleMobileVerificationAppleBoundToast"},
          {10, "mobileVerificationInvalidPhoneNumberToast"}},
         {"bindAppleFallbackToast", filled}},
        {"OauthWechatMobileVerification",
         &show<BizCodes::OauthWechatMobileVerification>,
         {0, 1000, 1001},
         {{1, "mobileVerificationAccountExistToast"},
          {2, "mobileVerificationRegistrationExpiredToast"},
          {4, "authPassCodeErrorToast"},
          {5, "authPassCodeExpiredToast"},
          {6, "mobileVerificationMobileBannedToast"},
          {8, "wechatMobileVerificationMobileBoundToast"},
          {9, "wechatMobileVerificationWeChatBoundToast"},
          {10, "mobileVerificationInvalidPhoneNumberToast"}},
         {"bindWechatFallbackToast", filled}},
        {"RebindMobileStart",
         &show<BizCodes::RebindMobileStart>,
         {0},
         {{2, "userIsBannedToast"}},
         {"rebindFallbackToast", filled}},
        {"RebindMobileFinish",
         &show<BizCodes::RebindMobileFinish>,
         {0},
         {{2, "userIsBannedToast"},
          {4, "authPassCodeExpiredToast"},
          {5, "authPassCodeErrorToast"},
          {6, "exectionEnvironmentExecptionToast"},
          {7, "rebindMobileToastBoundByOthers"}},
         {"rebindFallbackToast", filled}},
        {"OauthWechatBind",
         &show<BizCodes::OauthWechatBind>,
         {0},
         {{3, "userIsBannedToast"},
          {4, "bindWechatFailedBoundByOthers"},
          {5, "bindWechatFailedAlreadyBound"}},
         {"bindWechatFallbackToast", filled}},
        {"OauthWechatUnbind",
         &show<BizCodes::OauthWechatUnbind>,
         {0},
         {{2, "userIsBannedToast"}, {3, "unbindWechatFailedNotBound"}},
         {"unbindWechatFallbackToast", filled}},
        {"Unregister",
         &show<BizCodes::Unregister>,
         {0},
         {{2, "unregisterTooFrequentToast"}, {3, "userIsBannedToast"}},
         {"unregisterFallbackToast", filled}},
        {"ChatSessionDelete", &show<BizCodes::ChatSessionDelete>, {0}, {}, {"sessionDeleteErrorToast"}},
        {"ChatSessionUpdateTitle",
         &show<BizCodes::ChatSessionUpdateTitle>,
         {0},
         {{1, "sessionIsDeletedToast"}, {5, "sessionCannotUpdateTitleToast"}},
         {"renameFailed"}},
        {"ChatSessionUpdatePinned",
         &show<BizCodes::ChatSessionUpdatePinned>,
         {0},
         {{1, "sessionIsDeletedToast"}, {2, "sessionPinErrorToast2"}, {5, "sessionCannotBePinnedToast"}},
         {"sessionPinErrorDefaultToast"}},
        {"ShareCreate",
         &show<BizCodes::ShareCreate>,
         {0},
         {{1, "sessionIsDeletedToast"}, {7, "shareCreateLinkExceedLimitToast"}, {9, "tooManyRequestToast"}},
         {"shareCreateErrorToast"}},
        {"ShareContent",
         &show<BizCodes::ShareContent>,
         {0},
         {{2, "shareLinkExpiredToast"}},
         {"shareLinkInvalidToast"}},
        {"ShareFork",
         &show<BizCodes::ShareFork>,
         {0},
         {{1, "shareLinkInvalidToast"}, {2, "shareLinkExpiredToast"}, {3, "shareLinkInvalidToast"}},
         {"shareForkErrorToast"}},
    };
    return rows;
}

}  // namespace

TEST(BizCodes, ToastTables) {
    using namespace BizCodes;
    // A code that shows nothing must give no text at all; an empty string would still count as a
    // toast here.
    EXPECT_FALSE(toast<CreateSmsVerificationCode>(0));
    EXPECT_FALSE(toast<LoginByMobileSms>(1));
    EXPECT_FALSE(toast<OneTapLogin>(1));
    EXPECT_FALSE(toast<OauthAppleLogin>(1));
    for (const auto code : {1000, 1001}) {
        EXPECT_FALSE(toast<OauthAppleMobileVerification>(code));
        EXPECT_FALSE(toast<OauthWechatMobileVerification>(code));
    }
    // 4 lies in the gap between the listed codes 3 and 5, so it takes the fallback pattern filled
    // with 4. 99 is far from the others but listed, so it keeps its own text.
    EXPECT_EQ(toast<CreateSmsVerificationCode>(4), format("createCodeFallbackToast", 4));
    EXPECT_EQ(toast<CreateSmsVerificationCode>(99), key("createPassCodeCloudErrorToast"));
    EXPECT_EQ(toast<RebindMobileFinish>(3), format("rebindFallbackToast", 3));
    // 5 has an entry of its own that is also a pattern, so being filled with the code is not
    // limited to fallbacks. 7 has no entry and takes the fallback.
    EXPECT_EQ(toast<OauthGoogleLogin>(5), format("googleSignInFail56", 5));
    EXPECT_EQ(toast<OauthGoogleLogin>(7), format("googleFallbackToast", 7));
    EXPECT_EQ(toast<OauthAppleLogin>(40004), key("appleSignInUserNotFoundToast"));
    EXPECT_EQ(toast<OauthAppleLogin>(40005), format("appleFallbackToast", 40005));
    EXPECT_EQ(toast<OauthWechatMobileVerification>(1002), format("bindWechatFallbackToast", 1002));
    EXPECT_EQ(toast<Login>(-3), format("loginFallbackToast", -3));
    // The comparison above would also hold if both sides lost the number, so the sign and digit
    // are looked for directly.
    EXPECT_NE(format("loginFallbackToast", -3).find("-3"), std::string::npos);
    // The fallback of this type is a fixed text, so a negative code, a gap and a code past the
    // largest entry all give the same string.
    for (const auto code : {-1, 2, 9}) EXPECT_EQ(toast<ChatSessionUpdateTitle>(code), key("renameFailed"));
    EXPECT_EQ(toast<ChatSessionUpdateTitle>(5), key("sessionCannotUpdateTitleToast"));
    EXPECT_EQ(toast<ChatSessionDelete>(77), key("sessionDeleteErrorToast"));
    EXPECT_EQ(toast<ShareFork>(3), key("shareLinkInvalidToast"));
}

// Every entry of every table, the silent codes, and the fallback for the integers around and between
// them (negative, unknown, one past the largest, the mobile-verification neighbours): each code shown
// through showToast() as the callers show it, an info toast with no second line, or nothing.
TEST(BizCodes, EveryDocumentedToastOfEveryType) {
    // One sink collects the toasts of every row, so the loop compares sizes before and after each
    // call instead of expecting absolute counts.
    auto sink = std::make_shared<RecordingToastSink>();
    ToastSink::setShared(sink);
    std::size_t entries = 0;
    for (const auto& row : documentedToastTables()) {
        SCOPED_TRACE(row.type);
        // Being a set, this merges overlapping numbers, so each code is shown once per row however
        // many of the inserts below add it.
        std::set<std::int64_t> codes{-7, -1, 13, 98, 100, 999, 1002, 40003, 40005, 123456};
        for (std::int64_t code = 0; code <= 12; ++code) codes.insert(code);
        codes.insert(row.silent.begin(), row.silent.end());
        // The neighbours catch a range check that is off by one. Entry 40004 adds 40003 and 40005,
        // which must get the fallback; a neighbour with an entry of its own, such as 3 beside 2,
        // is still expected to show that entry.
        for (const auto& entry : row.entries) codes.insert({entry.code, entry.code + 1, entry.code - 1});
        for (const auto code : codes) {
            SCOPED_TRACE(code);
            std::optional<std::string> expected;
            // The expectation stays empty for a silent code. Any other code starts from the
            // fallback, and a matching entry then replaces it; codes are not repeated within a
            // row, so at most one entry matches.
            if (std::find(row.silent.begin(), row.silent.end(), code) == row.silent.end()) {
                ToastText text = row.fallback;
                for (const auto& entry : row.entries) {
                    if (entry.code == code) text = {entry.key, entry.isFormat};
                }
                // Without this check a key that has no text could pass unnoticed, as both sides
                // might show the same bare key.
                EXPECT_NE(key(text.key), text.key) << "no text for " << text.key;
                expected = text.isFormat ? format(text.key, code) : key(text.key);
            }
            const auto before = sink->toasts().size();
            row.show(code);
            // A copy of the recorded list, taken after the call, so the checks below read one
            // fixed state.
            const auto shown = sink->toasts();
            if (!expected) {
                EXPECT_EQ(shown.size(), before);
                // Leaves before back() is reached, which would be invalid on an empty list if the
                // first code shown is a silent one.
                continue;
            }
            // Has to be an ASSERT, since the lines below read the last element and rely on this
            // call having added it.
            ASSERT_EQ(shown.size(), before + 1);
            EXPECT_EQ(shown.back().content, *expected);
            EXPECT_EQ(shown.back().level, ToastSink::Toast::Level::info);
            EXPECT_FALSE(shown.back().secondaryContent);
        }
        // The 1 stands for the fallback. ChatSessionDelete has one silent code and no entries, so
        // it adds 1 + 0 + 1 = 2.
        entries += row.entries.size() + row.silent.size() + 1;
    }
    ToastSink::setShared(nullptr);
    // These totals guard the table itself: a row or an entry deleted by mistake would otherwise
    // only mean fewer codes checked, or a failure that is harder to place.
    EXPECT_EQ(documentedToastTables().size(), 26u);
    EXPECT_EQ(entries, 166u);
    // Checked at compile time: giving either of the two types below a showToast() stops the build
    // here until the table is brought in line.
    static_assert(hasToasts<BizCodes::ShareFork>);
    static_assert(!hasToasts<BizCodes::ShareDelete> && !hasToasts<BizCodes::AsrFetchCached>);
}

TEST(BizCodes, NonFailureListsAndDecoding) {
    // Copies whatever range a type returns into a vector, so lists of different static types
    // compare with the same expected type.
    const auto list = [](auto codes) { return std::vector<std::int64_t>(codes.begin(), codes.end()); };
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(list(Http::DefaultVTBizCode::nonFailureCodes()), V{0});
    // The outer parentheses are needed because the preprocessor does not treat braces as grouping;
    // without them the comma in {0, 2} would split the macro argument. V{0} has no comma and is a
    // list holding the one code 0.
    EXPECT_EQ(list(BizCodes::AsrFetchCached::nonFailureCodes()), (V{0, 2}));
    EXPECT_EQ(list(BizCodes::LoginByMobileSms::nonFailureCodes()), (V{0, 1}));
    EXPECT_EQ(list(BizCodes::OneTapLogin::nonFailureCodes()), (V{0, 1}));
    EXPECT_EQ(list(BizCodes::OauthAppleLogin::nonFailureCodes()), (V{0, 1}));
    EXPECT_EQ(list(BizCodes::OauthAppleMobileVerification::nonFailureCodes()), (V{0, 1000, 1001}));
    EXPECT_EQ(list(BizCodes::OauthWechatMobileVerification::nonFailureCodes()), (V{0, 1000, 1001}));
    EXPECT_EQ(list(BizCodes::ShareCreate::nonFailureCodes()), V{0});

    // Parses a complete JSON text that consists of one bare value. A failure comes back as a
    // result that tests false, so the negative cases need no exception check.
    const auto decode = [](std::string_view text) {
        return Foundation::decodeJSON<BizCodes::Register>(text, &BizCodes::Register::decode);
    };
    EXPECT_EQ(decode("7")->rawValue, 7);
    // Decoding accepts integers the type has no entry for and keeps them unchanged, so a new code
    // from the service still reaches the fallback toast. Only a value of the wrong kind, such as a
    // quoted number or null, fails.
    EXPECT_EQ(decode("123456")->rawValue, 123456);
    EXPECT_FALSE(decode("\"7\""));
    EXPECT_FALSE(decode("null"));
}

TEST(BizCodes, ShowToastNeedsAWindow) {
    ToastSink::setShared(nullptr);
    BizCodes::Login(2).showToast();  // nothing to show it in, and nothing kept
    // Installed after the first call, so a toast that had been stored up and delivered late would
    // show here as a second one.
    auto sink = std::make_shared<RecordingToastSink>();
    ToastSink::setShared(sink);
    BizCodes::Login(2).showToast();
    BizCodes::Login(0).showToast();
    // Cleared ahead of the ASSERT, which may leave the test early; the local pointer keeps the
    // sink alive for the reads below.
    ToastSink::setShared(nullptr);
    ASSERT_EQ(sink->toasts().size(), 1u);
    EXPECT_EQ(sink->toasts()[0].content, key("signInPasswordEmailErrorToast"));
    EXPECT_FALSE(sink->toasts()[0].secondaryContent);
    EXPECT_EQ(sink->toasts()[0].level, ToastSink::Toast::Level::info);
}

}  // namespace BizCodesTests
