/*
 * Checks which outside ids may serve as file names, and that an accepted id lands directly in the
 * given folder with the suffix added.
 */
#include "platform/storage/FileName.hpp"

#include <gtest/gtest.h>

namespace FileNameTests {

namespace {

using namespace std::string_view_literals;

TEST(FileName, OutsideIdsNameOneFileInsideTheFolder) {
    for (const auto id : {""sv, "."sv, ".."sv, "/"sv, "../up"sv, "a/b"sv, "/abs"sv, "a\0b"sv}) {
        EXPECT_FALSE(Storage::isSafeFileName(id)) << id;
        EXPECT_FALSE(Storage::fileInFolder("/data", id, ".db")) << id;
    }
    // Length alone is enough for refusal.
    EXPECT_FALSE(Storage::isSafeFileName(std::string(240, 'x')));
    // Dots at the start are fine; what is refused is a name that is just one or two dots.
    for (const auto id : {"abc"sv, "12"sv, "..x"sv, ".hidden"sv, "a b;'\"`"sv, "\xe7\x94\xa8\xe6\x88\xb7"sv}) {
        EXPECT_TRUE(Storage::isSafeFileName(id)) << id;
        const auto file = Storage::fileInFolder("/data", id, ".db");
        ASSERT_TRUE(file) << id;
        EXPECT_EQ(file->parent_path(), "/data") << id;
        EXPECT_EQ(file->filename().string(), std::string(id) + ".db") << id;
    }
}

}  // namespace

}  // namespace FileNameTests
