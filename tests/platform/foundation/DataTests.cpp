/*
 * Checks the byte container's Base64 and UTF-8 conversions and its file access. Text that cannot
 * be decoded and files that cannot be read give an empty result, not a partial one, and a failed
 * write returns false.
 */
#include "platform/foundation/Data.hpp"

#include <filesystem>

#include <gtest/gtest.h>

namespace DataTests {

using Foundation::Data;

TEST(Data, Base64RoundTripsEveryPaddingLength) {
    // One leftover byte needs two padding signs, two need one and three need none. The last case
    // is not UTF-8 and yields a slash, the final sign of the alphabet.
    const struct {
        const char* text;
        const char* base64;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        const auto data = Data::fromString(c.text);
        EXPECT_EQ(data.base64EncodedString(), c.base64) << c.text;
        EXPECT_EQ(Data::base64Encoded(c.base64), data) << c.base64;
    }
}

TEST(Data, Base64RejectsMalformedText) {
    // In order: wrong length, a letter after padding, too few bits for a byte, a foreign
    // character, leading padding and two joined texts.
    for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zm9v!A==", "=Zm9", "Zg==Zg=="}) {
        EXPECT_FALSE(Data::base64Encoded(bad)) << bad;
    }
}

TEST(Data, Utf8StringIsAbsentForMalformedBytes) {
    EXPECT_EQ(Data::fromString("héllo 你好").utf8String(), "héllo 你好");
    // In order: a cut-off sequence, an overlong slash, a surrogate, a value above U+10FFFF and a
    // lone continuation byte.
    for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"}) {
        EXPECT_FALSE(Data::fromString(bad).utf8String()) << bad;
    }
}

TEST(Data, WritesAndReadsFiles) {
    const auto folder = std::filesystem::temp_directory_path() / ("vt-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "bytes.bin";
    Data data = Data::fromString("one");
    // The explicit length keeps the leading zero byte, at which a C string would end.
    data.append(std::string_view("\0two", 4));
    ASSERT_TRUE(data.write(file));
    EXPECT_EQ(Data::contentsOfFile(file), data);
    ASSERT_TRUE(Data::fromString("replaced").write(file));
    EXPECT_EQ(Data::contentsOfFile(file)->utf8String(), "replaced");
    EXPECT_FALSE(Data::contentsOfFile(folder / "missing"));
    // Writing does not create missing parent folders.
    EXPECT_FALSE(data.write(folder / "no-such-folder" / "x"));
    std::filesystem::remove_all(folder);
}

}  // namespace DataTests
