/*
 * Checks counting and stepping by grapheme clusters in UTF-8 text, where positions are byte
 * offsets but counts are clusters.
 */
#include "src/Markdown/CharacterCount.hpp"

#include <gtest/gtest.h>

#include <string>

namespace CharacterCountTests {

TEST(CharacterCount, CountsGraphemeClusters) {
    EXPECT_EQ(CharacterCount::count(""), 0u);
    EXPECT_EQ(CharacterCount::count("abc"), 3u);
    // CR LF is one cluster, so this is a, CR LF, b.
    EXPECT_EQ(CharacterCount::count("a\r\nb"), 3u);
    EXPECT_EQ(CharacterCount::count("\xE4\xB8\xAD\xE6\x96\x87"), 2u);  // two CJK letters
    EXPECT_EQ(CharacterCount::count("e\xCC\x81x"), 2u);                // e + combining acute, x
    EXPECT_EQ(CharacterCount::count("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"),
              1u);  // a flag: two regional indicators
}

TEST(CharacterCount, BoundariesAndSteps) {
    // Bytes: a at 0, e at 1, accent at 2 and 3, CR at 4, LF at 5, z at 6. Clusters start at 0, 1,
    // 4 and 6; the size is 7.
    std::string text = "ae\xCC\x81\r\nz";
    EXPECT_TRUE(CharacterCount::isBoundary(text, 0));
    EXPECT_TRUE(CharacterCount::isBoundary(text, 1));
    EXPECT_FALSE(CharacterCount::isBoundary(text, 2));  // between e and its accent
    EXPECT_FALSE(CharacterCount::isBoundary(text, 3));  // inside the accent's bytes
    EXPECT_TRUE(CharacterCount::isBoundary(text, 4));
    EXPECT_FALSE(CharacterCount::isBoundary(text, 5));  // between CR and LF
    EXPECT_TRUE(CharacterCount::isBoundary(text, text.size()));
    EXPECT_FALSE(CharacterCount::isBoundary(text, text.size() + 1));

    EXPECT_EQ(CharacterCount::nextBoundary(text, 0), 1u);
    EXPECT_EQ(CharacterCount::nextBoundary(text, 1), 4u);
    EXPECT_EQ(CharacterCount::nextBoundary(text, 4), 6u);
    EXPECT_EQ(CharacterCount::nextBoundary(text, 6), 7u);
    // The end steps to itself.
    EXPECT_EQ(CharacterCount::nextBoundary(text, 7), 7u);

    EXPECT_EQ(CharacterCount::offsetOfLast(text, 0), text.size());
    // The last two clusters are CR LF and z, which start at byte 4.
    EXPECT_EQ(CharacterCount::offsetOfLast(text, 2), 4u);
    EXPECT_EQ(CharacterCount::offsetOfLast(text, 3), 1u);
    // Asking for more than the four clusters gives the start.
    EXPECT_EQ(CharacterCount::offsetOfLast(text, 9), 0u);
}

}  // namespace CharacterCountTests
