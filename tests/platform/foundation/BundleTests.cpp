#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/StringsFile.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

using Foundation::Bundle;
using Foundation::Locale;

namespace {

class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/vt-bundle-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        ASSERT_TRUE(Foundation::Data::fromString(text).write(path_ / name));
    }

private:
    std::filesystem::path path_;
};

struct BundleTest : ::testing::Test {
    BundleTest() {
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

TEST(StringsFile, ParsesEntriesEscapesAndComments) {
    const auto table = Foundation::parseStringsFile(
        "\xEF\xBB\xBF/* c */ \"a\" = \"1\"; // c\n\"b\\\"\" = \"x\\ty\\\\\";\nbare = word;\n\"e\" = \"\\U00e9\\UD83D\\UDE00\";\n\"self\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("a"), "1");
    EXPECT_EQ(table->at("b\""), "x\ty\\");
    EXPECT_EQ(table->at("bare"), "word");
    EXPECT_EQ(table->at("e"), "é😀");
    EXPECT_EQ(table->at("self"), "self");
    for (const char* bad : {"\"a\" = \"1\"", "\"a\" \"1\";", "\"a\" = \"1;", "/* open", "\"a\" = \"\\UD800\";"}) {
        EXPECT_FALSE(Foundation::parseStringsFile(bad)) << bad;
    }
}

TEST_F(BundleTest, LooksUpTheCurrentLocalesTableAtEachCall) {
    Bundle bundle(folder.path());
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"en", "zh-Hans"}));
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(bundle.localizedString("hello"), "你好");
    Locale::setCurrent(Locale("en_GB"));
    EXPECT_EQ(bundle.localizedString("hello"), "Hello");
    EXPECT_EQ(bundle.localizedString("quote"), "She said \"hi\"\n");
    Locale::setCurrent(Locale("zh-Hans_SG"));
    EXPECT_EQ(bundle.localizedString("hello"), "你好");
    EXPECT_EQ(bundle.localizedString("hello", Locale("fr_FR")), "Hello");
}

TEST_F(BundleTest, MissingTranslationsFallBackToEnglishThenToTheKey) {
    Bundle bundle(folder.path());
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(bundle.localizedString("onlyEnglish"), "Only English");
    EXPECT_EQ(bundle.localizedString("noSuchKey"), "noSuchKey");
    EXPECT_EQ(bundle.localizedString("noSuchKey", "Default"), "Default");
    Locale::setCurrent(Locale("zh_TW"));  // no Traditional Chinese table: the development one
    EXPECT_EQ(bundle.localizedString("hello"), "Hello");
}

TEST_F(BundleTest, MalformedTablesAreIgnoredWithALogLine) {
    folder.write("strings/en.strings", "\"hello\" = ");
    Bundle bundle(folder.path());
    Foundation::LogCapture capture;
    EXPECT_EQ(bundle.localizedString("hello"), "hello");
    EXPECT_TRUE(capture.contains("malformed"));
}

TEST_F(BundleTest, PreferredLocalizationsAndInfoDictionary) {
    Bundle bundle(folder.path());
    Locale::setPreferredLanguages(std::vector<std::string>{"fr-FR", "zh-Hans-CN", "en"});
    EXPECT_EQ(bundle.preferredLocalizations(), std::vector<std::string>{"zh-Hans"});
    Locale::setPreferredLanguages(std::vector<std::string>{"de"});
    EXPECT_EQ(bundle.preferredLocalizations(), std::vector<std::string>{"en"});
    EXPECT_EQ(bundle.shortVersionString(), "1.2.3");
    EXPECT_EQ(bundle.buildVersionString(), "");
    EXPECT_EQ(Bundle(folder.path() / "none").shortVersionString(), "");
    EXPECT_EQ(bundle.path("Info", "strings"), folder.path() / "Info.strings");
    EXPECT_FALSE(bundle.path("Missing", "png"));
}

TEST(FileLocations, FollowTheSetFolderAndCreateIt) {
    TemporaryFolder folder;
    Foundation::FileLocations::setApplicationDataDirectory(folder.path() / "data");
    EXPECT_EQ(Foundation::FileLocations::applicationDataDirectory(), folder.path() / "data");
    EXPECT_EQ(Foundation::FileLocations::documentDirectory(), folder.path() / "data" / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "data" / "Documents"));
    const auto permissions = std::filesystem::status(folder.path() / "data").permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // Without a set folder the environment decides.
    ::setenv("VANTOREL_DATA_DIR", (folder.path() / "env").c_str(), 1);
    Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
    EXPECT_EQ(Foundation::FileLocations::cachesDirectory(), folder.path() / "env" / "Caches");
    ::unsetenv("VANTOREL_DATA_DIR");
}
