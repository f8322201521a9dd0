/*
 * Checks that each URL part escapes the characters it cannot hold, and that decoding refuses
 * broken input instead of passing it on.
 */
#include "platform/foundation/PercentEncoding.hpp"

#include <gtest/gtest.h>

namespace PercentEncodingTests {

using Foundation::URLCharacterSet;

TEST(PercentEncoding, EncodesWhatEachPartCannotHold) {
    // The slash stays as a path separator, while a question mark or hash would end the path.
    EXPECT_EQ(Foundation::addingPercentEncoding("a b/c?d#e%", URLCharacterSet::pathAllowed), "a%20b/c%3Fd%23e%25");
    // Inside a single item, = and & would split it and + could be read as a space, so all three
    // are escaped. The whole-query set below leaves = and & alone.
    EXPECT_EQ(Foundation::addingPercentEncoding("a=b&c+d/?", URLCharacterSet::queryItemAllowed), "a%3Db%26c%2Bd/?");
    EXPECT_EQ(Foundation::addingPercentEncoding("a=b&c", URLCharacterSet::queryAllowed), "a=b&c");
    EXPECT_EQ(Foundation::addingPercentEncoding("-._~:", URLCharacterSet::unreserved), "-._~%3A");
    // The letter is two bytes in UTF-8, and each is escaped.
    EXPECT_EQ(Foundation::addingPercentEncoding("é", URLCharacterSet::unreserved), "%C3%A9");
}

TEST(PercentEncoding, DecodingRejectsBrokenEscapesAndBytes) {
    // The plus sign stays a plus and does not become a space.
    EXPECT_EQ(Foundation::removingPercentEncoding("a%20b%C3%A9+"), "a bé+");
    // The first three are incomplete or not hexadecimal; the last two decode to bytes that are not
    // valid UTF-8.
    for (const char* bad : {"%", "%2", "%zz", "a%C3", "%FF"}) {
        EXPECT_FALSE(Foundation::removingPercentEncoding(bad)) << bad;
    }
}

}  // namespace PercentEncodingTests
