/*
 * Checks where application data is kept: in a folder set by call or, once that is cleared, in the
 * one named by an environment variable. Both settings belong to the whole process, so the order of
 * steps in the test matters.
 */
#include "platform/foundation/FileLocations.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace FileLocationsTests {

namespace {

struct TemporaryFolder {
    TemporaryFolder() {
        char pattern[] = "/tmp/vt-files-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path path_;
};

}  // namespace

TEST(FileLocations, FollowTheSetFolderAndCreateIt) {
    TemporaryFolder folder;
    // Only the temporary folder exists so far, so the directory found below must have been created
    // by the library.
    Foundation::FileLocations::setApplicationDataDirectory(folder.path() / "data");
    EXPECT_EQ(Foundation::FileLocations::applicationDataDirectory(), folder.path() / "data");
    EXPECT_EQ(Foundation::FileLocations::documentDirectory(), folder.path() / "data" / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "data" / "Documents"));
    const auto permissions = std::filesystem::status(folder.path() / "data").permissions();
    // The mask drops the special bits. What remains must be exactly 0700, so a folder open to
    // group or others fails.
    EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // Without a set folder the environment decides.
    ::setenv("VANTOREL_DATA_DIR", (folder.path() / "env").c_str(), 1);
    // Clearing the set folder is what lets the variable take effect.
    Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
    EXPECT_EQ(Foundation::FileLocations::cachesDirectory(), folder.path() / "env" / "Caches");
    ::unsetenv("VANTOREL_DATA_DIR");
}

}  // namespace FileLocationsTests
