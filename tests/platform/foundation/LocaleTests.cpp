/*
 * Checks how locale identifiers are split, how the current settings can be replaced and how
 * languages and regions are named. The replaced settings are static and would leak into later
 * tests, so they are undone after each test.
 */
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/TimeZone.hpp"

#include <gtest/gtest.h>

namespace LocaleTests {

using Foundation::Locale;
using Foundation::TimeZone;

namespace {

// The reset sits in the destructor so that it also runs when a test stops early at a failed
// assertion.
struct LocaleOverride : ::testing::Test {
    ~LocaleOverride() override {
        Locale::setCurrent(std::nullopt);
        Locale::setPreferredLanguages(std::nullopt);
        TimeZone::setCurrent(std::nullopt);
    }
};

}  // namespace

TEST_F(LocaleOverride, SplitsIdentifiers) {
    const struct {
        const char* id;
        // A part that is not in the identifier is absent, not empty, and zh_CN does not gain a
        // script here.
        std::optional<std::string> language, script, region;
    } cases[] = {{"zh_CN", "zh", std::nullopt, "CN"},
                 {"zh-Hans_CN", "zh", "Hans", "CN"},
                 {"en", "en", std::nullopt, std::nullopt},
                 {"pt_BR", "pt", std::nullopt, "BR"}};
    for (const auto& c : cases) {
        const Locale locale(c.id);
        EXPECT_EQ(locale.languageCode(), c.language) << c.id;
        EXPECT_EQ(locale.scriptCode(), c.script) << c.id;
        EXPECT_EQ(locale.regionCode(), c.region) << c.id;
    }
}

TEST_F(LocaleOverride, CurrentFollowsTheOverrideAtEachCall) {
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(Locale::current().identifier(), "zh_CN");
    // With no list set, the languages derive from the current locale, and here the script Hans is
    // filled in.
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"zh-Hans-CN"});
    Locale::setCurrent(Locale("en_US"));
    EXPECT_EQ(Locale::current().identifier(), "en_US");
    // An explicit list wins over the one that en_US would give, and its order is kept.
    Locale::setPreferredLanguages(std::vector<std::string>{"zh-Hant-TW", "en"});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"zh-Hant-TW", "en"}));
}

TEST_F(LocaleOverride, DisplayNamesAndCapitalisation) {
    const Locale english("en_US");
    // The locale object decides the language of the answer, while the argument is what gets named.
    EXPECT_EQ(english.localizedString("zh-Hant-HK"), "Chinese (Traditional, Hong Kong SAR China)");
    EXPECT_EQ(english.localizedStringForLanguageCode("zh"), "Chinese");
    EXPECT_EQ(english.localizedStringForRegionCode("DE"), "Germany");
    EXPECT_EQ(Locale("zh_CN").localizedStringForLanguageCode("en"), "英语");
    // Letters after the first of each word are lowered, not left as they are.
    EXPECT_EQ(Foundation::capitalized("hello wORLD", english), "Hello World");
}

}  // namespace LocaleTests
