/*
 * Makes new identifiers and parses given ones, checking the shape of the text, that no value
 * repeats, and that either letter case reads back as upper case.
 */
#include "platform/foundation/UUID.hpp"

#include <unordered_set>

#include <gtest/gtest.h>

namespace UUIDTests {

using Foundation::UUID;

TEST(UUID, NewIdentifiersAreRandomVersion4InUpperCase) {
    // 8-4-4-4-12 upper-case hexadecimal, version digit 4, variant 8, 9, A or B.
    const auto wellFormed = [](const std::string& text) {
        // The length is tested first, so that the characters at 14 and 19 exist when read.
        if (text.size() != 36 || text[14] != '4' || std::string("89AB").find(text[19]) == std::string::npos) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // A character has to be a dash exactly at the four dash places: one missing there and
            // one elsewhere both fail.
            if (dash != (text[i] == '-')) return false;
            if (!dash && std::string("0123456789ABCDEF").find(text[i]) == std::string::npos) return false;
        }
        return true;
    };
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 200; ++i) {
        const UUID uuid;
        EXPECT_TRUE(wellFormed(uuid.uuidString())) << uuid.uuidString();
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}

TEST(UUID, ParsesEitherCaseAndRejectsOtherText) {
    const auto parsed = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(UUID::fromString(parsed->uuidString()), parsed);
    // In order: empty, no dashes, one digit short, a letter that is no hex digit, one digit too
    // many, an underscore for a dash.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", "E621E1F8_C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    }
}

}  // namespace UUIDTests
