// The deferred toasts of business codes a caller did not expect.
#include "platform/foundation/Bundle.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"
#include "src/network/UnknownBizCodeError.hpp"
#include "tests/network/HttpFixture.hpp"

namespace UnexpectedCodeToastTests {

// The texts under test depend on the current locale, which is process-wide state: textUnder
// changes it and TearDown clears it. The toast tests drain the main actor before they look at what
// was shown.
class UnexpectedCodeToasts : public HttpFixture {
  protected:
    void TearDown() override {
        Foundation::Locale::setCurrent(std::nullopt);
        HttpFixture::TearDown();
    }
    // Leaves the chosen locale in force after it returns, so later lookups in the same test that
    // name no locale resolve under it too.
    std::string textUnder(const char* locale, std::int64_t code) {
        Foundation::Locale::setCurrent(Foundation::Locale(locale));
        return UnexpectedBizCodeToast::existingBizCodeDefaultText(code);
    }
};

TEST_F(UnexpectedCodeToasts, TheExistingCodeTextTakesFullWidthBracketsInChineseJapaneseAndKorean) {
    const std::string base = Foundation::Bundle::main().localizedString("existingBizCodeDefaultToast",
                                                                        Foundation::Locale("zh_CN"));
    // EF BC 88 and EF BC 89 are the full-width brackets U+FF08 and U+FF09 in UTF-8. The literal is
    // split before B1234 because a hex escape takes all the hex digits that follow it, so the code
    // would be read as part of the escape.
    EXPECT_EQ(textUnder("zh_CN", 1234), base +
                                            "\xEF\xBC\x88"
                                            "B1234\xEF\xBC\x89");
    for (const char* locale : {"ja_JP", "ko_KR", "zh-Hant_TW"}) {
        const auto text = textUnder(locale, 1234);
        EXPECT_TRUE(
            text.ends_with("\xEF\xBC\x88"
                           "B1234\xEF\xBC\x89"))
            << locale << ": " << text;
    }
    EXPECT_EQ(textUnder("en_US", 1234),
              Foundation::localizedString("existingBizCodeDefaultToast") + " (B1234)");
    EXPECT_TRUE(textUnder("en_US", -5).ends_with(" (B-5)"));
}

TEST_F(UnexpectedCodeToasts, TheExistingCodeToastWaitsForTheNextTurnAndCarriesTheTraceId) {
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    UnexpectedBizCodeToast::scheduleExistingCodeToast(1234, "T1");
    // This call differs in its empty trace id. Toasts come out in the order they were scheduled,
    // so its result is shown[1].
    UnexpectedBizCodeToast::scheduleExistingCodeToast(5, "");
    EXPECT_TRUE(toasts->toasts().empty()) << "nothing before the caller's turn has ended";
    Concurrency::MainActor::drain();
    const auto shown = toasts->toasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(
        shown[0].content.ends_with("\xEF\xBC\x88"
                                   "B1234\xEF\xBC\x89"));
    EXPECT_EQ(shown[0].secondaryContent, std::optional<std::string>("ID: T1"));
    EXPECT_EQ(shown[1].secondaryContent, std::nullopt) << "an empty trace id gives no second line";
}

TEST_F(UnexpectedCodeToasts, ATypedCodeOutsideItsTableShowsItsTypesFallback) {
    // The first type's fallback puts the code into its text, giving (7); the second resolves to
    // the text of a sign-in error key.
    UnexpectedBizCodeToast::schedule(
        Http::UnknownBizCodeError<BizCodes::OauthWechatBind>{7, BizCodes::OauthWechatBind(7), "T2"});
    UnexpectedBizCodeToast::schedule(
        Http::UnknownBizCodeError<BizCodes::Login>{2, BizCodes::Login(2), std::nullopt});
    EXPECT_TRUE(toasts->toasts().empty());
    Concurrency::MainActor::drain();
    const auto shown = toasts->toasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].content, "Could not link WeChat (7).");
    EXPECT_EQ(shown[1].content, Foundation::localizedString("signInPasswordEmailErrorToast"));
}

}  // namespace UnexpectedCodeToastTests
