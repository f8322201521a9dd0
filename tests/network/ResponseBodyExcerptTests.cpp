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
              R"({"user":{"Access_Token":"[REDACTED]","password":"[REDACTED]"}})");
    EXPECT_EQ(redactSecrets(R"({"guest_token":"gt-1)"), R"({"guest_token":"[REDACTED]")");
    EXPECT_EQ(redactSecrets(R"(["token","x"])"), R"(["token","x"])");
    EXPECT_EQ(redactSecrets("<html>token: x</html>"), "<html>token: \"[REDACTED]\"</html>");
    // The secret never survives the cut, even when it sits right at the end.
    const std::string body = "{\"pad\":\"" + std::string(490, 'p') + "\",\"token\":\"SECRETSECRET\"}";
    EXPECT_EQ(make(body).find("SECRET"), std::string::npos);
}

TEST(ResponseBodyExcerpt, RemovesEverythingUnderSecretKeysHoweverTheyAreWritten) {
    const struct {
        const char* body;
        const char* excerpt;
    } cases[] = {
        // JSON: keys are read decoded; whatever a secret key holds goes.
        {R"({"token":["S3CR3T"]})", R"({"token":"[REDACTED]"})"},
        {R"({"token":{"value":"S3CR3T"}})", R"({"token":"[REDACTED]"})"},
        {R"({"tok\u0065n":"S3CR3T"})", R"({"token":"[REDACTED]"})"},
        {R"({"sms_code":"S3CR3T","smsCode":123456})", R"({"sms_code":"[REDACTED]","smsCode":"[REDACTED]"})"},
        {R"({"otp":"S3CR3T","jwt":"S3CR3T","session":"S3CR3T","sessionId":"S3CR3T"})",
         R"({"otp":"[REDACTED]","jwt":"[REDACTED]","session":"[REDACTED]","sessionId":"[REDACTED]"})"},
        {R"({"list":[{"X-Auth-Token":"S3CR3T"},[{"password":true}]]})",
         R"({"list":[{"X-Auth-Token":"[REDACTED]"},[{"password":"[REDACTED]"}]]})"},
        {R"({"code":40006,"msg":"bad","footprint":"shown","chat_sessions":[1]})",
         R"({"code":40006,"msg":"bad","footprint":"shown","chat_sessions":[1]})"},
        // Not JSON (cut, a form, a page): no value after a secret-looking key survives.
        {R"({"token":{"value":"S3CR3T")", R"({"token":"[REDACTED]")"},
        {R"({"tok\u0065n":"S3CR3T","x":)", R"({"tok\u0065n":"[REDACTED]","x":)"},
        {"otp=S3CR3T&sms_code=S3CR3T&name=n", R"(otp="[REDACTED]"&sms_code="[REDACTED]"&name=n)"},
        {"jwt: S3CR3T\nnext: line", "jwt: \"[REDACTED]\"\nnext: line"},
        {R"(['session': 'S3CR3T'])", R"(['session': "[REDACTED]"])"},
        {"plain words with a token in them", "plain words with a token in them"},
    };
    for (const auto& c : cases) {
        const auto excerpt = make(c.body);
        EXPECT_EQ(excerpt, c.excerpt) << c.body;
        EXPECT_EQ(excerpt.find("S3CR3T"), std::string::npos) << c.body;
    }
    // A JSON body longer than the bytes kept is redacted whole, before the cut.
    const std::string longBody =
        R"({"pad":")" + std::string(byteLimit, 'p') + R"(","otp":["S3CR3T"],"tail":")" + std::string(9, 't') + "\"}";
    const auto cut = make(longBody);
    EXPECT_EQ(cut.size(), characterLimit);
    EXPECT_TRUE(cut.starts_with(R"({"pad":"ppp)"));
    EXPECT_EQ(redactSecrets(longBody).find("S3CR3T"), std::string::npos);
}

}  // namespace ResponseBodyExcerptTests
