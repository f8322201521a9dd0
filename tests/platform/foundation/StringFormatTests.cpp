/*
 * Formats printf-style and %@ patterns from a list of typed arguments and compares the text, first
 * for well-formed patterns, then for ones whose arguments are too few or of another kind.
 */
#include "platform/foundation/StringFormat.hpp"

#include <gtest/gtest.h>

namespace StringFormatTests {

using Foundation::stringWithFormat;

TEST(StringFormat, FillsConversionsInOrder) {
    // In "%*d" the arguments 4 and 7 are width and value, giving three spaces and a 7; in "%2$@
    // before %1$@" the numbers pick the arguments, so "two" comes first.
    const struct {
        const char* format;
        std::vector<Foundation::FormatArgument> arguments;
        const char* expected;
    } cases[] = {
        {"%d of %d", {2, 5}, "2 of 5"},
        {"%ld seconds", {12345}, "12345 seconds"},
        {"%lld", {-9007199254740993LL}, "-9007199254740993"},
        {"Hello %@!", {"世界"}, "Hello 世界!"},
        {"%s and %@", {"a", "b"}, "a and b"},
        {"100%% sure", {}, "100% sure"},
        {"%2$@ before %1$@", {"one", "two"}, "two before one"},
        {"%1$@ %1$@", {"x"}, "x x"},
        {"[%5d|%-5d|%05d]", {42, 42, 42}, "[   42|42   |00042]"},
        {"%x %X %o %u", {255, 255, 8, 7}, "ff FF 10 7"},
        {"%.2f %e", {3.14159, 1500.0}, "3.14 1.500000e+03"},
        {"%.3@|%6@", {"abcdef", "ab"}, "abc|    ab"},
        {"%*d", {4, 7}, "   7"},
        {"%c", {65}, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringWithFormat(c.format, std::span<const Foundation::FormatArgument>(c.arguments)), c.expected)
            << c.format;
    }
}

TEST(StringFormat, NeverReadsPastItsArgumentsOrMisreadsKinds) {
    EXPECT_EQ(stringWithFormat("key without conversions", {7}), "key without conversions");
    // A conversion with no argument left yields nothing while the text around it stays, so only
    // the first %d is filled.
    EXPECT_EQ(stringWithFormat("%d and %@ and %d", {1}), "1 and  and ");
    EXPECT_EQ(stringWithFormat("%3$@", {"a"}), "");
    EXPECT_EQ(stringWithFormat("%d", {"text"}), "text");
    EXPECT_EQ(stringWithFormat("%@", {12}), "12");
    // Unknown conversions and a lone % at the end are copied as they stand.
    EXPECT_EQ(stringWithFormat("%n %k %", {1}), "%n %k %");
    EXPECT_EQ(stringWithFormat("%.0f", {2}), "2");
}

}  // namespace StringFormatTests
