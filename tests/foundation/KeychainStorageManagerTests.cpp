/*
 * Exercises saving and loading the device identifier against a keychain kept in a temporary
 * folder, including unreadable data and a folder that cannot be created. Most tests hand the
 * folder to the manager; the shared instance takes it from the application data directory, which
 * is process-wide and has to be reset afterwards.
 */
#include "src/foundation/KeychainStorageManager.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/storage/Keychain.hpp"

namespace KeychainStorageManagerTests {

namespace {

struct KeychainStorageManagerTest : ::testing::Test {
    KeychainStorageManagerTest() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/vt-keychain-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    ~KeychainStorageManagerTest() override {
        // Undone even for tests that never set it, so later code does not point at the deleted
        // folder.
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

}  // namespace

TEST_F(KeychainStorageManagerTest, SavesThenUpdatesTheDeviceId) {
    KeychainStorageManager manager("com.vantorel.chat", folder);
    Foundation::LogCapture capture;
    EXPECT_FALSE(manager.loadDeviceId());
    EXPECT_TRUE(manager.saveDeviceId("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(manager.loadDeviceId(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_TRUE(manager.saveDeviceId("0E0E0E0E-0000-4000-8000-000000000000"));  // the item exists: update
    EXPECT_EQ(manager.loadDeviceId(), "0E0E0E0E-0000-4000-8000-000000000000");
    EXPECT_EQ(KeychainStorageManager("other.service", folder).loadDeviceId(), std::nullopt);
    // The capture covers both saves and the loads; the second identifier must not show up in any
    // logged line.
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find("0E0E0E0E"), std::string::npos) << line;
}

TEST_F(KeychainStorageManagerTest, DataThatIsNotUTF8ReadsAsNothing) {
    Storage::Keychain keychain(folder);
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte, so the pair
    // cannot be decoded.
    const std::uint8_t bad[] = {0xC3, 0x28};
    ASSERT_TRUE(keychain.add("com.vantorel.chat", "deviceId", bad));
    EXPECT_FALSE(KeychainStorageManager("com.vantorel.chat", folder).loadDeviceId());
}

TEST_F(KeychainStorageManagerTest, SharedInstanceFollowsTheDataFolder) {
    // Set before the shared instance is used, since its items are expected under Keychain in this
    // folder.
    Foundation::FileLocations::setApplicationDataDirectory(folder / "data");
    auto& shared = KeychainStorageManager::shared();
    EXPECT_EQ(shared.service(), "com.vantorel.chat");
    EXPECT_TRUE(shared.saveDeviceId("ID-1"));
    EXPECT_EQ(shared.loadDeviceId(), "ID-1");
    const Storage::Keychain keychain(folder / "data" / "Keychain");
    EXPECT_TRUE(keychain.find("com.vantorel.chat", "deviceId"));
}

TEST_F(KeychainStorageManagerTest, AnUnwritableFolderReportsFailure) {
    std::filesystem::create_directories(folder / "blocked");
    {
        // Opening the stream creates an empty regular file, so no directory can be made at that
        // path, whatever rights the user running the test has.
        std::ofstream file(folder / "blocked" / "Keychain");  // a file where the folder should be
    }
    KeychainStorageManager manager("com.vantorel.chat", folder / "blocked" / "Keychain");
    EXPECT_FALSE(manager.saveDeviceId("ID"));
    EXPECT_FALSE(manager.loadDeviceId());
}

}  // namespace KeychainStorageManagerTests
