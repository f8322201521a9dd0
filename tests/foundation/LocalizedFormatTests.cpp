/*
 * Checks the accessors that fill localized texts with arguments, and the string tables behind
 * them. The fixture tests set the current locale, call accessors and inspect the resulting text,
 * either against exact wording or for the arguments it must hold. Locale and resource path are
 * global state that these tests change and the fixture puts back. The last test skips the
 * accessors and compares the English and Chinese tables directly, so a translation with the wrong
 * conversions is found even if no accessor uses it.
 */
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/support/TestPaths.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/StringsFile.hpp"

namespace LocalizedFormatTests {

using Foundation::Bundle;
using Foundation::Locale;

namespace {

struct LocalizedFormatTest : ::testing::Test {
    // Runs after a failed assertion too, so a test that returns early does not leave its locale or
    // temporary resource path to the next one.
    ~LocalizedFormatTest() override {
        Locale::setCurrent(std::nullopt);
        Bundle::main().setResourcePath(VtTest::resourcesDir());
    }
};

// Every accessor with distinctive arguments, and the texts the result must hold.
struct Call {
    // The table key, which is also what an accessor returns when it finds no text; the test relies
    // on this to detect a missing entry.
    const char* key;
    std::function<std::string()> call;
    // Listed in the order in which they must appear in the text, because the search moves forward
    // after each hit.
    std::vector<std::string> mustContain;
};

// The entries hold lambdas, not texts, so nothing is formatted until call() runs under the locale
// that is current then. A new accessor needs a line here to be covered.
std::vector<Call> everyAccessor() {
    using namespace LocalizedFormat;
    // Five digits, so that a grouping separator would show: "98,765" does not contain "98765" and
    // the search would fail.
    const std::vector<std::string> n = {"98765"};
    // The guillemets keep the argument from being mistaken for a letter that belongs to the text
    // itself.
    const std::vector<std::string> s = {"«A»"};
    return {
        {"createCodeFallbackToast", [] { return createCodeFallbackToast(98765); }, n},
        {"checkCodeFallbackToast", [] { return checkCodeFallbackToast(98765); }, n},
        {"resetPasswordFallbackToast", [] { return resetPasswordFallbackToast(98765); }, n},
        {"registerFallbackToast", [] { return registerFallbackToast(98765); }, n},
        {"unregisterFallbackToast", [] { return unregisterFallbackToast(98765); }, n},
        {"loginFallbackToast", [] { return loginFallbackToast(98765); }, n},
        {"rebindFallbackToast", [] { return rebindFallbackToast(98765); }, n},
        {"googleSignInFail56", [] { return googleSignInFail56(98765); }, n},
        {"googleFallbackToast", [] { return googleFallbackToast(98765); }, n},
        {"wechatFallbackToast", [] { return wechatFallbackToast(98765); }, n},
        {"bindWechatFallbackToast", [] { return bindWechatFallbackToast(98765); }, n},
        {"unbindWechatFallbackToast", [] { return unbindWechatFallbackToast(98765); }, n},
        {"appleFallbackToast", [] { return appleFallbackToast(98765); }, n},
        {"bindAppleFallbackToast", [] { return bindAppleFallbackToast(98765); }, n},
        {"fileCountLimitExceededToast", [] { return fileCountLimitExceededToast(98765); }, n},
        {"fileTokenExceeds", [] { return fileTokenExceeds(98765); }, n},
        {"fileOverSizeToast", [] { return fileOverSizeToast("«A»"); }, s},
        {"messageThinkDuration", [] { return messageThinkDuration(98765); }, n},
        {"messageSearchingWithQuery", [] { return messageSearchingWithQuery("«A»"); }, s},
        {"messageSearchResult", [] { return messageSearchResult(98765); }, n},
        {"messageSearchSummary", [] { return messageSearchSummary(98765); }, n},
        {"messageEditWithThinkUnavailableToast", [] { return messageEditWithThinkUnavailableToast("«A»"); }, s},
        {"termsAgreeOnLaunch", [] { return termsAgreeOnLaunch("«A»", "«B»"); }, {"«A»", "«B»"}},
        {"logoutAllSessionsDescription", [] { return logoutAllSessionsDescription("«A»"); }, s},
        {"mute_bottom_bar_text", [] { return mute_bottom_bar_text("«A»", "«B»"); }, {"«A»", "«B»"}},
        {"mute_bottom_bar_text_no_until", [] { return mute_bottom_bar_text_no_until("«A»"); }, s},
        {"branch_switcher_description", [] { return branch_switcher_description(2, 5); }, {"2", "5"}},
        {"hcaptchaUnexpectedToast", [] { return hcaptchaUnexpectedToast("«A»"); }, s},
        {"hintFileCountLimitExceeded", [] { return hintFileCountLimitExceeded(98765); }, n},
        {"checkboxTextWithoutOneClickLogin", [] { return checkboxTextWithoutOneClickLogin("«A»", "«B»"); }, {"«A»", "«B»"}},
        {"checkboxTextWithOneClickLogin", [] { return checkboxTextWithOneClickLogin("«A»", "«B»", "«C»"); }, {"«A»", "«B»", "«C»"}},
        {"resendVerificationCodeText", [] { return resendVerificationCodeText(98765); }, n},
        {"resetPasswordDescription", [] { return resetPasswordDescription("«A»"); }, s},
        {"shareSelectCount", [] { return shareSelectCount(98765); }, n},
        {"shareSelectCountPlural", [] { return shareSelectCountPlural(98765); }, n},
        {"sessionGroupPinnedCollapsed", [] { return sessionGroupPinnedCollapsed(98765); }, n},
        {"rebindMobileAlertMessage", [] { return rebindMobileAlertMessage("«A»", "«B»"); }, {"«A»", "«B»"}},
        {"unbindWechatAlertMessage", [] { return unbindWechatAlertMessage("«A»"); }, s},
        {"toolSearchingWithQuery", [] { return toolSearchingWithQuery("«A»"); }, s},
        {"mergeToolOpenResults", [] { return mergeToolOpenResults(98765); }, n},
        {"mergeToolSearchResults", [] { return mergeToolSearchResults(98765); }, n},
        {"shareListShareTime", [] { return shareListShareTime("«A»"); }, s},
        {"recordRemainingSeconds", [] { return recordRemainingSeconds(98765); }, n},
        {"recordRemainingSecond", [] { return recordRemainingSecond(98765); }, n},
    };
}

}  // namespace

TEST_F(LocalizedFormatTest, EveryAccessorFillsItsTextInEveryLanguage) {
    for (const char* locale : {"en_US", "zh_CN"}) {
        Locale::setCurrent(Locale(locale));
        for (const auto& accessor : everyAccessor()) {
            const auto text = accessor.call();
            // Getting the key back means that the lookup found no entry in this language.
            EXPECT_NE(text, accessor.key) << locale << ": no text for " << accessor.key;
            // What remains of a conversion that was not filled. "$@" is needed for positional
            // ones: "%1$@" does not contain "%@".
            for (const char* leftover : {"%@", "%l", "%d", "%s", "$@"}) {
                EXPECT_EQ(text.find(leftover), std::string::npos) << locale << ": " << text;
            }
            // Start of the next search. With "2 / 5", "2" is found at 0, the search goes on from 1
            // and finds "5" at 4; swapped arguments would fail, since no "5" follows the "2".
            std::size_t from = 0;
            for (const auto& part : accessor.mustContain) {
                const auto at = text.find(part, from);
                EXPECT_NE(at, std::string::npos) << locale << ": " << accessor.key << " gave " << text;
                // After a miss the position stays where it was, so the remaining parts are still
                // looked for and reported on their own.
                if (at != std::string::npos) from = at + part.size();
            }
        }
    }
}

TEST_F(LocalizedFormatTest, NumbersHaveNoGroupingAndTheLocaleIsReadAtEachCall) {
    Locale::setCurrent(Locale("en_US"));
    EXPECT_EQ(LocalizedFormat::branch_switcher_description(2, 5), "2 / 5");
    EXPECT_NE(LocalizedFormat::loginFallbackToast(12345).find("12345"), std::string::npos);
    const auto english = LocalizedFormat::messageThinkDuration(3);
    // The same call with the same argument must now give another text, which fails if the first
    // lookup's language were kept.
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_NE(LocalizedFormat::messageThinkDuration(3), english);
}

TEST_F(LocalizedFormatTest, ACountOfOneTakesTheSingularText) {
    Locale::setCurrent(Locale("en_US"));
    EXPECT_EQ(LocalizedFormat::messageThinkDuration(1), "Thought for 1 second");
    EXPECT_EQ(LocalizedFormat::messageThinkDuration(2), "Thought for 2 seconds");
    EXPECT_EQ(LocalizedFormat::messageSearchSummary(1), "1 source");
    EXPECT_EQ(LocalizedFormat::messageSearchSummary(3), "3 sources");
    EXPECT_EQ(LocalizedFormat::messageSearchResult(1), "Found 1 result");
    // Zero takes the plural text; the singular is for exactly one.
    EXPECT_EQ(LocalizedFormat::messageSearchResult(0), "Found 0 results");
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(LocalizedFormat::messageSearchSummary(1), "1 个来源");
}

TEST_F(LocalizedFormatTest, AKeyWithoutATextIsReturnedUnchanged) {
    // mkdtemp overwrites the six X in place, so this must be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/vt-format-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    std::filesystem::create_directories(folder / "strings");
    // The table holds this single entry. Its positional conversions take the arguments out of
    // order: third, first, second, so "a", "b", "c" become "c a b".
    ASSERT_TRUE(Foundation::Data::fromString("\"checkboxTextWithOneClickLogin\" = \"%3$@ %1$@ %2$@\";\n")
                    .write(folder / "strings" / "en.strings"));
    Bundle::main().setResourcePath(folder);
    Locale::setCurrent(Locale("en_US"));
    // The table has no such key, so the key itself comes back and the argument 7 does not appear.
    EXPECT_EQ(LocalizedFormat::loginFallbackToast(7), "loginFallbackToast");
    EXPECT_EQ(LocalizedFormat::checkboxTextWithOneClickLogin("a", "b", "c"), "c a b");
    std::filesystem::remove_all(folder);
}

// A translation must take the same arguments as the English text.
TEST(StringTables, TranslationsUseTheEnglishConversions) {
    // A file that is absent or malformed is recorded as a failure with its name and yields an
    // empty table, so there is a map to return in either case.
    const auto read = [](const char* name) {
        const auto bytes = Foundation::Data::contentsOfFile(VtTest::resourcesDir() / "strings" / name);
        EXPECT_TRUE(bytes) << name;
        auto table = bytes ? Foundation::parseStringsFile(bytes->view()) : std::nullopt;
        EXPECT_TRUE(table) << name << " is malformed";
        return table.value_or(std::map<std::string, std::string, std::less<>>{});
    };
    // Collects the type letter of each conversion in a text and sorts the letters, so a
    // translation may change the order of its arguments but not their number or types. "%1$ld of
    // %2$@" gives '@' and 'd', and so does "%2$@: %1$ld".
    const auto conversions = [](const std::string& text) {
        std::vector<char> kinds;
        // Written as i + 1 < size() because size() - 1 would wrap around for an empty text. A
        // percent sign at the very end starts no conversion.
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '%') continue;
            std::size_t j = i + 1;
            while (j < text.size() && std::string_view("0123456789$.-+ #hlqztj").find(text[j]) != std::string_view::npos) ++j;
            // For "%%" the scan stops at the second sign and nothing is collected. 'D' counts as
            // 'd', so the two spellings of an integer match.
            if (j < text.size() && text[j] != '%') kinds.push_back(text[j] == 'D' ? 'd' : text[j]);
            // Continues behind the conversion; for "%%" this keeps the second sign from being read
            // as the start of another one.
            i = j;
        }
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    };
    const auto english = read("en.strings");
    const auto chinese = read("zh-Hans.strings");
    // Keeps the comparison from passing on a table that was read only in part.
    EXPECT_GT(english.size(), 400u);
    EXPECT_EQ(english.at("locale"), "en_US");
    EXPECT_EQ(chinese.at("locale"), "zh_CN");
    for (const auto& [key, text] : chinese) {
        // Must end the test, since at() below throws for an absent key. The loop runs over the
        // Chinese keys, so a key found only in English is not reported.
        ASSERT_TRUE(english.contains(key)) << key << " has no English text";
        EXPECT_EQ(conversions(text), conversions(english.at(key))) << key;
    }
}

}  // namespace LocalizedFormatTests
