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
    // Nothing under an ordinary key is touched: the excerpt stays useful.
    EXPECT_EQ(redactSecrets(R"({"code":40003,"msg":"invalid token","trace":"t-9"})"),
              R"({"code":40003,"msg":"invalid token","trace":"t-9"})");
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
        {R"(['session': 'S3CR3T'])", R"(['session': '[REDACTED]'])"},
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

// Every form a secret was found to slip through in, and the ordinary fields beside it that must stay
// readable. Each row's secret is "S3CR3T" (inside a longer value where a value must look like one).
TEST(ResponseBodyExcerpt, SecretsGoInEveryFormTheyComeAndOrdinaryFieldsStay) {
    const struct {
        const char* name;
        const char* body;
        const char* excerpt;
    } cases[] = {
        // Keys that name secrets, in JSON.
        {"sid", R"({"sid":"S3CR3T","name":"n"})", R"({"sid":"[REDACTED]","name":"n"})"},
        {"bearer", R"({"bearer":"S3CR3T","ok":1})", R"({"bearer":"[REDACTED]","ok":1})"},
        {"a code as text", R"({"code":"S3CR3T","msg":"bad"})", R"({"code":"[REDACTED]","msg":"bad"})"},
        {"captcha, ticket, auth, key", R"({"captcha":"S3CR3T","ticket":"S3CR3T","auth":"S3CR3T","key":"S3CR3T"})",
         R"({"captcha":"[REDACTED]","ticket":"[REDACTED]","auth":"[REDACTED]","key":"[REDACTED]"})"},
        {"refresh, access, full-width", "{\"refresh\":\"S3CR3T\",\"access\":\"S3CR3T\",\"\xEF\xBD\x94\xEF\xBD\x8F\xEF\xBD\x8B\xEF\xBD\x85\xEF\xBD\x8E\":\"S3CR3T\"}",
         "{\"refresh\":\"[REDACTED]\",\"access\":\"[REDACTED]\",\"\xEF\xBD\x94\xEF\xBD\x8F\xEF\xBD\x8B\xEF\xBD\x85\xEF\xBD\x8E\":\"[REDACTED]\"}"},
        {"a zero-width space in the key", "{\"to\xE2\x80\x8Bken\":\"S3CR3T\"}", "{\"to\xE2\x80\x8Bken\":\"[REDACTED]\"}"},
        {"status codes and words that only contain a secret word",
         R"({"code":0,"data":{"biz_code":5,"error_code":7,"author":"me","footprint":"f","monkey":"m"}})",
         R"({"code":0,"data":{"biz_code":5,"error_code":7,"author":"me","footprint":"f","monkey":"m"}})"},
        // JSON inside a string, at any depth.
        {"JSON in a string", R"({"data":"{\"token\":\"S3CR3T\"}","kept":"k"})",
         R"({"data":"{\"token\":\"[REDACTED]\"}","kept":"k"})"},
        {"JSON in a string in a string", R"({"a":"{\"b\":\"{\\\"token\\\":\\\"S3CR3T\\\"}\"}"})",
         R"({"a":"{\"b\":\"{\\\"token\\\":\\\"[REDACTED]\\\"}\"}"})"},
        // Name and value pairs.
        {"header pairs", R"([["Authorization","Bearer S3CR3T"],["Accept","text/html"]])",
         R"([["Authorization","[REDACTED]"],["Accept","text/html"]])"},
        {"name and value members", R"([{"name":"token","value":"S3CR3T"},{"name":"theme","value":"dark"}])",
         R"([{"name":"token","value":"[REDACTED]"},{"name":"theme","value":"dark"}])"},
        {"a form in a string", R"({"msg":"login failed: password=S3CR3T&user=u"})",
         R"({"msg":"login failed: password=\"[REDACTED]\"&user=u"})"},
        // Headers and free text.
        {"a bearer header in a page", "<html>Authorization: Bearer S3CR3T-in-html</html>",
         "<html>Authorization: \"[REDACTED]\"</html>"},
        {"header lines", "Authorization: Bearer S3CR3T\nCookie: a=S3CR3T; b=S3CR3T\nX-Other: kept",
         "Authorization: \"[REDACTED]\"\nCookie: \"[REDACTED]\"\nX-Other: kept"},
        {"a challenge header", R"(WWW-Authenticate: Bearer realm="x", error="invalid_token" token S3CR3T-free)",
         "WWW-Authenticate: \"[REDACTED]\""},
        {"a token in a message", R"({"msg":"bad token 9f8e7dS3CR3T"})", R"({"msg":"bad token [REDACTED]"})"},
        {"bearer in prose", "sent Bearer S3CR3T here", "sent Bearer [REDACTED] here"},
        {"a signed token anywhere", "see eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.S3CR3T-sig now", "see [REDACTED] now"},
        {"prose around secret words", "Press any key to continue; your session expired",
         "Press any key to continue; your session expired"},
        // Text that is not JSON.
        {"single quotes in brackets", "token: ['a]', 'S3CR3T'] next: 1", "token: \"[REDACTED]\" next: 1"},
        {"escaped quotes", R"(token: \"S3CR3T\")", R"(token: \"[REDACTED]\")"},
        {"an escaped object in a script", R"(<script>var s="{\"token\":\"S3CR3T\"}";</script>)",
         R"(<script>var s="{\"token\":\"[REDACTED]\"}";</script>)"},
        {"percent-encoded pairs", "a=1&token%3DS3CR3T%26b%3D2", "a=1&token%3D\"[REDACTED]\"%26b%3D2"},
        {"a page's hidden field", R"(<input name="csrf_token" value="S3CR3T"><input name="q" value="kept">)",
         R"(<input name="csrf_token" value="[REDACTED]"><input name="q" value="kept">)"},
        {"a link's code", "https://x.example/cb?code=S3CR3T&state=abc", "https://x.example/cb?code=\"[REDACTED]\"&state=abc"},
        {"a cut body with JSON in a string", R"({"data":"{\"token\":\"S3CR3T\"}","more":)",
         R"({"data":"{\"token\":\"[REDACTED]\"}","more":)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto excerpt = make(c.body);
        EXPECT_EQ(excerpt, c.excerpt) << c.body;
        EXPECT_EQ(excerpt.find("S3CR3T"), std::string::npos) << c.body;
    }
    // Bodies read as text because they are too long or too deep for the parser: still no secret.
    std::string deep = std::string(300, '[') + R"({"data":"{\"token\":\"S3CR3T\"}"})" + std::string(300, ']');
    EXPECT_EQ(make(deep).find("S3CR3T"), std::string::npos);
    const std::string huge = R"({"data":"{\"token\":\"S3CR3T\"}","pad":")" + std::string(parseLimit, 'p') + "\"}";
    EXPECT_EQ(make(huge).find("S3CR3T"), std::string::npos);
}

}  // namespace ResponseBodyExcerptTests
