/*
 * Reads settings through the one shared Settings object while the places it looks in change: a
 * value set in code wins, then Settings.strings in the data folder, then the one among the
 * resources. The fixture builds both folders under a new temporary one and points the process-wide
 * bundle and data directory at them. Its destructor puts those back, since later tests in the
 * process would otherwise look in a folder that is gone. Tests then rewrite the data file between
 * reads and expect the next read to answer from it.
 */
#include "platform/foundation/Settings.hpp"
#include "tests/support/TestPaths.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"

namespace SettingsTests {

using Foundation::Settings;

namespace {

struct SettingsTest : ::testing::Test {
    SettingsTest() {
        // mkdtemp writes the folder's real name over the six X's, so the pattern has to be a
        // writable array and not a literal.
        char pattern[] = "/tmp/vt-settings-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::filesystem::create_directories(folder / "resources");
        std::filesystem::create_directories(folder / "data");
        Foundation::Bundle::main().setResourcePath(folder / "resources");
        Foundation::FileLocations::setApplicationDataDirectory(folder / "data");
        // The shipped file gives both keys; tests put only api_host in the data file, so guest_id
        // shows whether the lookup goes on key by key.
        write("resources/Settings.strings", "\"api_host\" = \"shipped.example\";\n\"guest_id\" = \"shipped-id\";\n");
    }
    ~SettingsTest() override {
        Settings::shared().removeAllOverrides();
        Foundation::Bundle::main().setResourcePath(VtTest::resourcesDir());
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
        std::filesystem::remove_all(folder);
    }
    void write(const char* name, std::string_view text) {
        // ASSERT_TRUE returns from write alone: a failed write is reported, but the test that
        // called it goes on.
        ASSERT_TRUE(Foundation::Data::fromString(text).write(folder / name));
    }
    std::filesystem::path folder;
};

}  // namespace

TEST_F(SettingsTest, CodeThenDeploymentFileThenShippedDefaults) {
    auto& settings = Settings::shared();
    EXPECT_EQ(settings.string("api_host"), "shipped.example");
    EXPECT_FALSE(settings.string("missing"));
    EXPECT_EQ(settings.string("missing", "fallback"), "fallback");

    write("data/Settings.strings", "\"api_host\" = \"deployed.example\";\n");
    EXPECT_EQ(settings.string("api_host"), "deployed.example");
    EXPECT_EQ(settings.string("guest_id"), "shipped-id");

    settings.set("api_host", "127.0.0.1:8443");
    EXPECT_EQ(settings.string("api_host"), "127.0.0.1:8443");
    // nullopt takes the override away instead of storing an empty value, so the file's value shows
    // again.
    settings.set("api_host", std::nullopt);
    EXPECT_EQ(settings.string("api_host"), "deployed.example");
}

TEST_F(SettingsTest, AMalformedFileIsIgnoredWithoutLoggingItsValues) {
    write("data/Settings.strings", "\"api_host\" = \"secret-value\"");  // no semicolon
    Foundation::LogCapture capture;
    EXPECT_EQ(Settings::shared().string("api_host"), "shipped.example");
    EXPECT_TRUE(capture.contains("malformed"));
    // The message may say that the file is malformed but must not quote it.
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find("secret-value"), std::string::npos);
}

// Every read sees the file as it is now: a rewrite of the same length at once, a broken file and its
// repair too, whether the file is replaced, written over in place, removed, or its folder removed and
// made anew.
TEST_F(SettingsTest, EachReadSeesTheFileAsItIsNow) {
    enum class How { replaced, inPlace, removed, folderAnew };
    struct Step {
        How how;
        const char* file;
        const char* expected;
    };
    // The order matters: each row starts from the file the one before left. deployed-1 and
    // deployed-2 make files of equal size, so a check of the size alone would keep the old value;
    // the third row lacks its semicolon and falls back to the shipped host.
    const Step steps[] = {
        {How::replaced, "\"api_host\" = \"deployed-1\";\n", "deployed-1"},
        {How::replaced, "\"api_host\" = \"deployed-2\";\n", "deployed-2"},
        {How::replaced, "\"api_host\" = \"deployed-2\"", "shipped.example"},
        {How::replaced, "\"api_host\" = \"deployed-1\";\n", "deployed-1"},
        {How::replaced, "", "shipped.example"},
        {How::inPlace, "\"api_host\" = \"deployed-3\";\n", "deployed-3"},
        {How::inPlace, "\"api_host\" = \"deployed-4\";\n", "deployed-4"},
        {How::removed, "", "shipped.example"},
        {How::inPlace, "\"api_host\" = \"deployed-5\";\n", "deployed-5"},
        {How::folderAnew, "\"api_host\" = \"deployed-6\";\n", "deployed-6"},
        {How::inPlace, "\"api_host\" = \"deployed-7\";\n", "deployed-7"},
    };
    for (const auto& [how, file, expected] : steps) {
        SCOPED_TRACE(file);
        const auto path = folder / "data/Settings.strings";
        switch (how) {
            case How::replaced: write("data/Settings.strings", file); break;
            case How::inPlace: std::ofstream(path, std::ios::binary | std::ios::trunc) << file; break;
            case How::removed: std::filesystem::remove(path); break;
            case How::folderAnew:
                std::filesystem::remove_all(folder / "data");
                std::filesystem::create_directories(folder / "data");
                std::ofstream(path, std::ios::binary) << file;
                break;
        }
        EXPECT_EQ(Settings::shared().string("api_host"), expected);
        EXPECT_EQ(Settings::shared().string("guest_id"), "shipped-id");
    }
}

}  // namespace SettingsTests
