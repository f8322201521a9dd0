/*
 * Parses one table that packs in a byte order mark, both comment styles, escapes, bare words and a
 * key without a value, then texts that must be refused whole.
 */
#include "platform/foundation/StringsFile.hpp"

#include <gtest/gtest.h>

namespace StringsFileTests {

TEST(StringsFile, ParsesEntriesEscapesAndComments) {
    const auto table = Foundation::parseStringsFile(
        "\xEF\xBB\xBF/* c */ \"a\" = \"1\"; // c\n\"b\\\"\" = \"x\\ty\\\\\";\nbare = word;\n\"e\" = \"\\U00e9\\UD83D\\UDE00\";\n\"self\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("a"), "1");
    EXPECT_EQ(table->at("b\""), "x\ty\\");
    EXPECT_EQ(table->at("bare"), "word");
    // \UD83D and \UDE00 are a surrogate pair and join into one character; a lone \UD800 is refused
    // below.
    EXPECT_EQ(table->at("e"), "é😀");
    EXPECT_EQ(table->at("self"), "self");
    for (const char* bad : {"\"a\" = \"1\"", "\"a\" \"1\";", "\"a\" = \"1;", "/* open", "\"a\" = \"\\UD800\";"}) {
        EXPECT_FALSE(Foundation::parseStringsFile(bad)) << bad;
    }
}

}  // namespace StringsFileTests
