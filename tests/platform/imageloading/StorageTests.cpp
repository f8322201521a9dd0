/*
 * Checks the disk and memory storages on their own, without the cache above them: how keys become
 * files, which extensions are accepted, and when entries expire. Disk tests work on real files in
 * a temporary folder and move an entry through time by rewriting its file's modification time,
 * which is where the storage keeps the expiry. The memory test passes in a clock that it moves by
 * hand, so neither kind has to sleep. A disk read has two layers: the outer result tells of an
 * error, the inner optional whether there was an entry.
 */
#include "platform/imageloading/DiskStorage.hpp"
#include "platform/imageloading/MemoryStorage.hpp"
#include "tests/platform/imageloading/ImageLoadingTestSupport.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace StorageTests {

namespace {

using namespace ImageLoading;
using namespace ImageLoadingTests;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How far a file's expiry lies from now.
std::chrono::seconds expiresIn(const fs::path& file) {
    // The cast cuts fractions off towards zero, so an entry just stored for 60 seconds can read as
    // 59. Callers therefore compare with a tolerance.
    return std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(file) -
                                                            fs::file_time_type::clock::now());
}

TEST(DiskStorage, HostileKeysStayInsideTheFolderAndReadBackTheirOwnBytes) {
    TemporaryFolder root;
    const auto folder = root.path() / "cache";
    DiskStorage disk({folder});
    // Path climbing, absolute paths, empty and dot names, bytes that are not text and a key of
    // 5000 characters, longer than common file systems allow for a name. The length 8 keeps the
    // bytes after the NUL, where a plain literal would end at "nul".
    const std::vector<std::string> keys = {
        "../../escape",
        "/etc/passwd",
        "a/b/c",
        "..",
        ".",
        "",
        std::string("nul\0byte", 8),
        std::string(5000, 'k'),
        "https://example.com/a.png?size=2#x",
        "..\\..\\windows",
        "\xFF\xFE not text",
        "-rf *",
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(disk.store(Foundation::Data::fromString("value " + std::to_string(i)), keys[i])) << i;
    }
    // Read back in a second loop, once everything is stored: if two keys shared a file, the
    // earlier one would now give the later one's value.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto read = disk.value(keys[i]);
        ASSERT_TRUE(read && *read) << i;
        EXPECT_EQ(bodyOf(**read), "value " + std::to_string(i)) << i;
    }
    const auto files = filesBelow(root.path());
    // One file for each key and nothing beside them; the search starts at the root, so a file that
    // landed outside the cache folder would be counted too.
    EXPECT_EQ(files.size(), keys.size());
    for (const auto& file : files) EXPECT_EQ(file.parent_path(), folder) << file;
}

TEST(DiskStorage, ForcedExtensionsArePlainNamesOnly) {
    TemporaryFolder root;
    DiskStorage disk({root.path() / "cache"});
    ASSERT_TRUE(disk.store(Foundation::Data::fromString("x"), "k", "png"));
    EXPECT_EQ(disk.cacheFileURL("k", "png")->extension(), ".png");
    EXPECT_TRUE(disk.isCached("k", "png"));
    // The same key without the extension is another entry.
    EXPECT_FALSE(disk.isCached("k"));
    // Refused are path separators, an empty extension, a trailing newline and a length of 17.
    for (const std::string& extension :
         std::vector<std::string>{"../x", "a/b", "", "png\n", std::string(17, 'a')}) {
        const auto stored = disk.store(Foundation::Data::fromString("x"), "other", extension);
        ASSERT_FALSE(stored) << extension;
        EXPECT_EQ(stored.error().kind, ImageLoadingError::Kind::invalidFileExtension);
    }
    // The one file is the "k" entry from above; the refused stores left nothing behind.
    EXPECT_EQ(filesBelow(root.path()).size(), 1u);
}

TEST(DiskStorage, ReadsRenewTheExpiryAndExpiredEntriesAreGone) {
    TemporaryFolder root;
    DiskStorage disk({root.path() / "cache", StorageExpiration::days(7)});
    const auto week = std::chrono::seconds(7 * 86400);
    ASSERT_TRUE(disk.store(Foundation::Data::fromString("a"), "k"));
    const auto file = *disk.cacheFileURL("k");
    // Seven days are 604800 seconds; the 60 seconds of tolerance allow for a slow run.
    EXPECT_NEAR(expiresIn(file).count(), week.count(), 60);

    // A read renews the entry by the configured lifetime; a read told not to leaves it.
    fs::last_write_time(file, fs::file_time_type::clock::now() + 30s);
    ASSERT_TRUE(disk.value("k", std::nullopt, DiskStorage::ExpirationExtending::none)->has_value());
    // The file was set to expire in 30 seconds and time has only moved on since, so a larger
    // number would mean that the read had renewed it.
    EXPECT_LE(expiresIn(file).count(), 30);
    ASSERT_TRUE(disk.value("k")->has_value());
    EXPECT_NEAR(expiresIn(file).count(), week.count(), 60);

    // An expired entry reads as none and its file goes.
    fs::last_write_time(file, fs::file_time_type::clock::now() - 1s);
    // isCached is asked while the expired file still exists, so it has to look at the expiry and
    // not just at the file. The read after it removes the file.
    EXPECT_FALSE(disk.isCached("k"));
    const auto expired = disk.value("k");
    ASSERT_TRUE(expired);
    EXPECT_FALSE(expired->has_value());
    EXPECT_FALSE(fs::exists(file));

    // An own lifetime; and an already-expired one writes nothing, keeping the earlier entry.
    ASSERT_TRUE(
        disk.store(Foundation::Data::fromString("b"), "k", std::nullopt, StorageExpiration::seconds(60)));
    // Storing under the same key writes to the same path, so file still names the entry, now with
    // its own lifetime of 60 seconds instead of the configured week.
    EXPECT_NEAR(expiresIn(file).count(), 60, 5);
    ASSERT_TRUE(
        disk.store(Foundation::Data::fromString("c"), "k", std::nullopt, StorageExpiration::expired()));
    EXPECT_EQ(bodyOf(**disk.value("k")), "b");

    ASSERT_TRUE(disk.removeAll());
    EXPECT_TRUE(filesBelow(root.path()).empty());
    // The entries go, but a cache folder is there afterwards.
    EXPECT_TRUE(fs::is_directory(root.path() / "cache"));
}

TEST(DiskStorage, AMissingFolderIsMadeOnTheFirstWrite) {
    TemporaryFolder root;
    DiskStorage disk({root.path() / "deep" / "cache"});
    const auto none = disk.value("k");
    // Reading before the folder exists is no error: the outer result is a success and the optional
    // in it is empty.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    ASSERT_TRUE(disk.store(Foundation::Data::fromString("a"), "k"));
    // Of the permission bits only the owner's are set, so group and others get no access to the
    // folder.
    EXPECT_EQ(fs::status(root.path() / "deep" / "cache").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST(MemoryStorage, KeepsImagesUntilTheirExpiry) {
    // Shared with the storage's clock function, so changing the value here moves the time the
    // storage sees.
    auto now = std::make_shared<MemoryStorage::Clock::time_point>(MemoryStorage::Clock::now());
    MemoryStorage memory(MemoryStorage::Config{.now = [now] { return *now; }});
    const auto image = UIKit::UIImage::filled({2, 2}, UIKit::UIColor(1, 0, 0));
    memory.store(image, "kept");
    memory.store(image, "expired", StorageExpiration::expired());
    // An expiry equal to the current time already counts as passed, so zero seconds stores nothing
    // that could be read.
    memory.store(image, "zero", StorageExpiration::seconds(0));
    EXPECT_EQ(memory.value("kept"), image);
    EXPECT_FALSE(memory.isCached("expired"));
    EXPECT_FALSE(memory.isCached("zero"));

    // An expired store leaves an earlier entry under the key.
    memory.store(UIKit::UIImage::filled({2, 2}, UIKit::UIColor(0, 0, 1)), "kept",
                 StorageExpiration::expired());
    EXPECT_EQ(memory.value("kept"), image);

    // 0.05 seconds are 50 ms. At 49 ms the entry is still there and at 50 ms it is gone, so the
    // moment of expiry itself is already too late.
    memory.store(image, "short", StorageExpiration::seconds(0.05));
    *now += 49ms;
    EXPECT_TRUE(memory.isCached("short"));
    *now += 1ms;
    EXPECT_EQ(memory.value("short"), nullptr);

    memory.removeAll();
    EXPECT_FALSE(memory.isCached("kept"));
}

}  // namespace

}  // namespace StorageTests
