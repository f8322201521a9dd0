/*
 * Runs the resource bundle against a small folder on disk and checks string lookup, its fallbacks,
 * version values and resource paths. The fixture writes an English table, a Simplified Chinese one
 * and an Info table for each test. The current locale and the preferred languages are static
 * settings shared by all tests, so the fixture's destructor clears both.
 */
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace BundleTests {

using Foundation::Bundle;
using Foundation::Locale;

namespace {

// Owns a uniquely named folder and deletes it with its contents at the end of its life.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vt-bundle-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TemporaryFolder() {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    // Parent folders are made first because names such as strings/en.strings contain one.
    // ASSERT_TRUE returns from the enclosing function, so this must stay void; a failure here does
    // not stop the calling test.
    void write(const std::string& name, std::string_view text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        ASSERT_TRUE(Foundation::Data::fromString(text).write(path_ / name));
    }

private:
    std::filesystem::path path_;
};

struct BundleTest : ::testing::Test {
    BundleTest() {
        // The raw string keeps the backslashes, so the file itself holds the \" and \n escapes and
        // the table parser has to resolve them.
        folder.write("strings/en.strings", R"(/* greeting */
"hello" = "Hello";
"onlyEnglish" = "Only English";
"quote" = "She said \"hi\"\n";)");
        folder.write("strings/zh-Hans.strings", "// 问候\n\"hello\" = \"你好\";\n");
        folder.write("Info.strings", "\"CFBundleShortVersionString\" = \"1.2.3\";\n");
    }
    ~BundleTest() override { Locale::setCurrent(std::nullopt); Locale::setPreferredLanguages(std::nullopt); }
    TemporaryFolder folder;
};

}  // namespace

TEST_F(BundleTest, LooksUpTheCurrentLocalesTableAtEachCall) {
    Bundle bundle(folder.path());
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"en", "zh-Hans"}));
    // This locale names no script, yet it must lead to the zh-Hans table. The same bundle object
    // is used throughout, so a table chosen once and kept would fail the later lines.
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(bundle.localizedString("hello"), "你好");
    Locale::setCurrent(Locale("en_GB"));
    EXPECT_EQ(bundle.localizedString("hello"), "Hello");
    EXPECT_EQ(bundle.localizedString("quote"), "She said \"hi\"\n");
    Locale::setCurrent(Locale("zh-Hans_SG"));
    EXPECT_EQ(bundle.localizedString("hello"), "你好");
    // The locale passed in wins over the current Chinese one, and as French has no table, English
    // answers.
    EXPECT_EQ(bundle.localizedString("hello", Locale("fr_FR")), "Hello");
}

TEST_F(BundleTest, MissingTranslationsFallBackToEnglishThenToTheKey) {
    Bundle bundle(folder.path());
    Locale::setCurrent(Locale("zh_CN"));
    // The Chinese table exists but lacks this key, so the fallback works for each key and not just
    // for a whole missing table.
    EXPECT_EQ(bundle.localizedString("onlyEnglish"), "Only English");
    EXPECT_EQ(bundle.localizedString("noSuchKey"), "noSuchKey");
    // The given default takes the place of the key once no table has an entry.
    EXPECT_EQ(bundle.localizedString("noSuchKey", "Default"), "Default");
    Locale::setCurrent(Locale("zh_TW"));  // no Traditional Chinese table: the development one
    EXPECT_EQ(bundle.localizedString("hello"), "Hello");
}

TEST_F(BundleTest, MalformedTablesAreIgnoredWithALogLine) {
    folder.write("strings/en.strings", "\"hello\" = ");
    Bundle bundle(folder.path());
    // The capture starts after the bundle is built, so the log line is seen only if the table is
    // parsed at lookup and not in the constructor.
    Foundation::LogCapture capture;
    EXPECT_EQ(bundle.localizedString("hello"), "hello");
    EXPECT_TRUE(capture.contains("malformed"));
}

TEST_F(BundleTest, PreferredLocalizationsAndInfoDictionary) {
    Bundle bundle(folder.path());
    // French has no table, so the second entry decides, with its region dropped. English is
    // available too but is not listed, as only the best match is returned.
    Locale::setPreferredLanguages(std::vector<std::string>{"fr-FR", "zh-Hans-CN", "en"});
    EXPECT_EQ(bundle.preferredLocalizations(), std::vector<std::string>{"zh-Hans"});
    Locale::setPreferredLanguages(std::vector<std::string>{"de"});
    // With no match at all the result is English, not an empty list.
    EXPECT_EQ(bundle.preferredLocalizations(), std::vector<std::string>{"en"});
    EXPECT_EQ(bundle.shortVersionString(), "1.2.3");
    // The Info table has no build entry, and a missing value gives empty text here instead of the
    // key. The same holds below for a folder that does not exist.
    EXPECT_EQ(bundle.buildVersionString(), "");
    EXPECT_EQ(Bundle(folder.path() / "none").shortVersionString(), "");
    EXPECT_EQ(bundle.path("Info", "strings"), folder.path() / "Info.strings");
    EXPECT_FALSE(bundle.path("Missing", "png"));
}

TEST_F(BundleTest, ResourcesTheBuildAssembledAreFoundFirst) {
    TemporaryFolder generated;
    folder.write("Page.html", "source");
    folder.write("Only.html", "source only");
    generated.write("Page.html", "assembled");
    Bundle bundle(folder.path());
    EXPECT_EQ(bundle.path("Page", "html"), folder.path() / "Page.html");
    bundle.setGeneratedResourcePath(generated.path());
    EXPECT_EQ(bundle.path("Page", "html"), generated.path() / "Page.html");
    // The search falls back file by file: the generated folder has no Only.html, so the source
    // folder still supplies it.
    EXPECT_EQ(bundle.path("Only", "html"), folder.path() / "Only.html");
    EXPECT_FALSE(bundle.path("Missing", "html"));
}

}  // namespace BundleTests
