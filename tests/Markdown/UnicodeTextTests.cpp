#include "src/Markdown/UnicodeText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace UnicodeTextTests {

TEST(UnicodeText, RepairedUTF8ReplacesEachIllFormedSequenceOnce) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string repaired;
    };
    const std::string ascii = "sixteen ascii b.";  // two words of eight bytes
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {ascii + ascii + "x", ascii + ascii + "x"},
        {"\xC3\xA4" + ascii + "\xE4\xB8\xAD", "\xC3\xA4" + ascii + "\xE4\xB8\xAD"},
        {ascii + "\xFF" + ascii, ascii + fffd + ascii},
        {"1234567\xC3"
         "b",
         "1234567" + fffd + "b"},                 // cut short just after an 8-byte word
        {"12345678\xE4\xB8", "12345678" + fffd},  // cut short at the end
        {"\xED\xA0\x80"
         "abc",
         fffd + fffd + fffd + "abc"},  // a surrogate: no valid prefix
        {"\xF0\x9F\x98\x80" + ascii, "\xF0\x9F\x98\x80" + ascii},
        {"a\x80\x80"
         "bcdefghij",
         "a" + fffd + fffd + "bcdefghij"},
    };
    for (const auto& [bytes, repaired] : cases)
        EXPECT_EQ(UnicodeText::repairedUTF8(bytes), repaired) << bytes;
}

}  // namespace UnicodeTextTests
