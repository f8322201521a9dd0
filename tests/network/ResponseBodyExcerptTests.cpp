#include "src/network/ResponseBodyExcerpt.hpp"

#include <gtest/gtest.h>

namespace ResponseBodyExcerptTests {
using namespace ResponseBodyExcerpt;

TEST(ResponseBodyExcerpt, CutsAtGraphemesAndKeepsShortBodiesWhole) {
    EXPECT_EQ(make("short body"), "short body");
    EXPECT_EQ(make(std::string(600, 'a')).size(), 512u);
    // A flag is two code points and one character: 600 flags keep 512 whole flags.
    std::string flags;
    for (int i = 0; i < 600; ++i) flags += "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7";
    EXPECT_EQ(make(flags).size(), 512u * 8);
    EXPECT_EQ(make(std::string("\xC3\x28", 2)), "[EncodingError]");
    // A body far longer than the bytes read is cut from its prefix, even with bad bytes beyond it.
    std::string huge(byteLimit * 4, 'z');
    huge[byteLimit * 3] = '\xff';
    EXPECT_EQ(make(huge), std::string(512, 'z'));
}

TEST(ResponseBodyExcerpt, ReplacesTheValuesOfTokenLikeKeys) {
    EXPECT_EQ(redactSecrets(R"({"token":"abc","name":"n"})"), R"({"token":"[REDACTED]","name":"n"})");
    EXPECT_EQ(redactSecrets(R"({"user":{"Access_Token" : "a\"b", "password":12345}})"),
              R"({"user":{"Access_Token" : "[REDACTED]", "password":"[REDACTED]"}})");
    EXPECT_EQ(redactSecrets(R"({"guest_token":"gt-1)"), R"({"guest_token":"[REDACTED]")");
    EXPECT_EQ(redactSecrets(R"(["token","x"])"), R"(["token","x"])");
    EXPECT_EQ(redactSecrets("<html>token: x</html>"), "<html>token: x</html>");
    // The secret never survives the cut, even when it sits right at the end.
    const std::string body = "{\"pad\":\"" + std::string(490, 'p') + "\",\"token\":\"SECRETSECRET\"}";
    EXPECT_EQ(make(body).find("SECRET"), std::string::npos);
}

}  // namespace ResponseBodyExcerptTests
