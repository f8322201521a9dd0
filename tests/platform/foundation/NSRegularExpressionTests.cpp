/*
 * Checks searching, whole-text matching, counting and pattern options, as well as trimming of
 * white space. A pattern that does not compile gives a false result from make.
 */
#include "platform/foundation/NSRegularExpression.hpp"

#include <gtest/gtest.h>

namespace NSRegularExpressionTests {

using Foundation::NSRegularExpression;

TEST(NSRegularExpression, MatchesSearchesAndCounts) {
    const auto digits = NSRegularExpression::make("\\d+");
    ASSERT_TRUE(digits);
    EXPECT_TRUE(digits->firstMatch("abc 123"));
    EXPECT_FALSE(digits->matchesWholeText("abc 123"));
    EXPECT_TRUE(digits->matchesWholeText("123"));
    EXPECT_EQ(digits->numberOfMatches("1 22 333 x"), 3u);
    // Without the line option the anchors would bind to the ends of the whole text and miss the
    // middle line.
    const auto word = NSRegularExpression::make("^hello$", {.caseInsensitive = true, .anchorsMatchLines = true});
    ASSERT_TRUE(word);
    EXPECT_TRUE(word->firstMatch("first\nHELLO\nlast"));
    EXPECT_FALSE(NSRegularExpression::make("(unclosed"));
}

TEST(NSRegularExpression, TrimsUnicodeWhiteSpace) {
    // U+3000 is the ideographic space, which a trim limited to ASCII would leave behind. The space
    // between the letters stays.
    EXPECT_EQ(Foundation::trimmingWhitespaceAndNewlines(" \t\n a b \r\n\u3000"), "a b");
    EXPECT_EQ(Foundation::trimmingWhitespaceAndNewlines("   "), "");
    EXPECT_EQ(Foundation::trimmingWhitespaceAndNewlines("你好"), "你好");
}

}  // namespace NSRegularExpressionTests
