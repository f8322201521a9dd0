/*
 * Runs tables of inputs through the shared ValidationService and compares the verdicts. The phone
 * table also pins the normalised text, which is reported for rejected numbers too. The email table
 * looks at the verdict alone, followed by one check of the raw pattern. A failing row prints its
 * input.
 */
#include "src/foundation/ValidationService.hpp"

#include <gtest/gtest.h>

namespace ValidationServiceTests {

TEST(ValidationService, PhoneNumbersAreNormalisedThenMatched) {
    // The country prefix goes only together with its plus sign: "+86 138 0013 8000" becomes eleven
    // digits, while "86 13800138000" loses just its space and fails at thirteen. A trailing
    // newline is kept and fails the match.
    const struct {
        const char* input;
        bool valid;
        const char* normalized;
    } cases[] = {
        {"+86 138 0013 8000", true, "13800138000"},
        {"13800138000", true, "13800138000"},
        {"23800138000", false, "23800138000"},
        {"1380013800", false, "1380013800"},
        {"138001380001", false, "138001380001"},
        {"+8613800138000", true, "13800138000"},
        {"86 13800138000", false, "8613800138000"},
        {"13800138000\n", false, "13800138000\n"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const auto check = ValidationService::shared().checkPhoneNumber(c.input);
        EXPECT_EQ(check.isValid, c.valid) << c.input;
        EXPECT_EQ(check.normalized, c.normalized) << c.input;
    }
}

TEST(ValidationService, EmailAddressesAreTrimmedThenMatched) {
    const struct {
        const char* input;
        bool valid;
    } cases[] = {
        {" user.name+tag@example.co.uk\n", true},
        {"a@b.cn", true},
        {"a@b", false},
        {"a@b.c", false},
        {"a@b.c1", false},
        {"a b@c.com", false},
        {"@c.com", false},
        {"user@exa_mple.com", false},
        {"user@example.com extra", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidationService::shared().isValidEmail(c.input), c.valid) << c.input;
    }
    EXPECT_FALSE(ValidationService::shared().emailRegexMatches(" a@b.cn"));  // the raw pattern does not trim
}

}  // namespace ValidationServiceTests
