// What the local service hands out for a short while (WeChat codes and signatures, Apple signatures,
// carrier login tokens, captcha challenges and tokens) expires, and what nobody comes back for is
// forgotten.
#include "platform/crypto/Sha256.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/tools/LoopbackFetch.hpp"
#include "tools/local-service/ExpiringEntries.hpp"
#include "tools/local-service/IdentityProvider.hpp"
#include "tools/local-service/ProviderSignInService.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/local-service/SignInService.hpp"
#include "tools/local-service/WeChatCarrierService.hpp"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ExpiringGrantsTests {

namespace {

// A failed transfer is recorded but does not end the test. A body that is not a JSON object adds a
// failure with its text and comes back as an empty object, which bizCode() turns into -1.
boost::json::object post(const std::string& url, const boost::json::object& body) {
    LoopbackFetch::Request request{url};
    request.body = boost::json::serialize(body);
    const auto answer = LoopbackFetch::fetch(request);
    EXPECT_EQ(answer.code, CURLE_OK) << url;
    // With an error code passed in, parse() reports malformed text here instead of throwing, so
    // the failure below can show the address and the body.
    boost::system::error_code error;
    auto value = boost::json::parse(answer.body, error);
    if (error || !value.is_object()) {
        ADD_FAILURE() << url << ": " << answer.body;
        return {};
    }
    return value.as_object();
}

// Gives -1 when the envelope has no "data" object, a value no test here expects, so a malformed
// answer cannot pass for a business result. A "data" object without "biz_code" makes at() throw.
std::int64_t bizCode(const boost::json::object& envelope) {
    const auto* data = envelope.if_contains("data");
    return data && data->is_object() ? data->as_object().at("biz_code").as_int64() : -1;
}

// The service's sign-ins on a clock the test moves: WeChat's and the carrier's side, and Apple's.
class ExpiringGrants : public ::testing::Test {
  protected:
    // Builds the services in dependency order: the accounts and both identity providers must exist
    // before the services that take them by reference. A failed ASSERT here leaves SetUp at once,
    // and gtest then skips the test body, so no test runs on a half-built fixture.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test has a folder of its own, emptied first. An account database left from an
        // earlier run would already know the identities that the tests expect to be new.
        const auto folder = VtTest::binaryDir() / "expiring-grants" / test->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        LocalService::SignInService::Options signIn;
        signIn.databasePath = folder / "accounts.sqlite";
        signIn.cost = {.n = 16, .r = 1, .p = 1};
        signIn.clock = clock();
        auto decryptor = LocalService::BodyDecryptor::generate();
        ASSERT_TRUE(decryptor);
        auto made = LocalService::SignInService::make(server, std::move(*decryptor), signIn);
        ASSERT_TRUE(made) << made.error();
        accounts = std::move(*made);
        // The clock goes into the options before the service is made from them; the same holds for
        // providerOptions below.
        wechatOptions.clock = clock();
        wechat.emplace(server, *accounts, wechatOptions);
        auto madeApple = LocalService::IdentityProvider::make(
            server, {"/oauth/apple", "https://appleid.local", "com.vantorel.chat", {appleIdentity}});
        // No identities are given to Google's side. It is here because ProviderSignInService::make
        // takes both providers.
        auto madeGoogle = LocalService::IdentityProvider::make(
            server, {"/oauth/google", "https://accounts.local", "google-client", {}});
        ASSERT_TRUE(madeApple && madeGoogle);
        apple = std::move(*madeApple);
        google = std::move(*madeGoogle);
        providerOptions.clock = clock();
        providers =
            LocalService::ProviderSignInService::make(server, *accounts, *apple, *google, providerOptions);
    }

    // The function holds `this` and reads `now` at each call, so a test that adds to `now` moves
    // the time of services that were already made.
    std::function<double()> clock() {
        return [this] { return now; };
    }
    // Hides the free post(), so the call inside has to be qualified; a plain post() would find
    // this member and call itself without end.
    boost::json::object post(const std::string& path, const boost::json::object& body) {
        return ExpiringGrantsTests::post(server.baseUrl() + path, body);
    }
    // A wrong SMS code for a waiting sign-in's signature: 4 while the signature is alive, 2 once it
    // is not.
    std::int64_t bindNumber(const std::string& provider, const std::string& signature) {
        return bizCode(post("/api/v0/users/oauth/" + provider + "/mobile_verification",
                            {{"signature", signature},
                             {"mobile_phone_number", "13900139000"},
                             {"sms_verification_code", "000000"}}));
    }
    // Throws when a level of the envelope is missing, so it is meant for the answer to a sign-in
    // that waits for its number.
    static std::string signatureOf(const boost::json::object& envelope) {
        return std::string(envelope.at("data").at("biz_data").at("signature").as_string());
    }

    double now = 1000;
    // Members are destroyed in reverse order: the services go before the accounts and identity
    // providers they were given, and the server and then `now`, which the clocks read, go last.
    LocalService::Server server;
    std::unique_ptr<LocalService::SignInService> accounts;
    LocalService::WeChatCarrierService::Options wechatOptions;
    std::optional<LocalService::WeChatCarrierService> wechat;
    const LocalService::IdentityProvider::Identity appleIdentity{"apple-001", "Ada Apple",
                                                                 "ada@apple.example"};
    std::unique_ptr<LocalService::IdentityProvider> apple;
    std::unique_ptr<LocalService::IdentityProvider> google;
    LocalService::ProviderSignInService::Options providerOptions;
    std::unique_ptr<LocalService::ProviderSignInService> providers;
};

TEST_F(ExpiringGrants, WeChatCodesAndSignaturesAreGoodForMinutesOnly) {
    // What WeChat hands the app when the user approves: a code in the address it opens the app with.
    const auto approvalCode = [&] {
        // Plain `auto` copies the string out of the temporary answer. A reference or a view taken
        // here could dangle once the statement ends, and `text` below looks into this copy.
        const auto redirect =
            post("/wechat/connect/authorize", {{"appid", "wx1"}, {"state", "s"}}).at("redirect").as_string();
        const std::string_view text = redirect;
        // Takes everything after "code=" to the end, so the code has to come last in the address.
        // In "a?code=x1" the match is at 2, and the text from 7 on is "x1".
        return std::string(text.substr(text.find("code=") + 5));
    };
    const auto logIn = [&](const std::string& code) {
        return post("/api/v0/users/oauth/wechat/login", {{"code", code}, {"device_id", "d-1"}});
    };

    const auto late = approvalCode();
    // One second past the limit here and one second short of it below pin the lifetime from both
    // sides; the exact limit is not tried.
    now += wechatOptions.authCodeLifetimeSeconds + 1;
    EXPECT_EQ(bizCode(logIn(late)), 2) << "a code used after its lifetime";

    const auto fresh = approvalCode();
    now += wechatOptions.authCodeLifetimeSeconds - 1;
    const auto signedIn = logIn(fresh);
    ASSERT_EQ(bizCode(signedIn), 0);
    const auto signature = signatureOf(signedIn);
    // The clock has not moved since the first login, so the code is still within its lifetime and
    // the refusal can only come from its having been used.
    EXPECT_EQ(bizCode(logIn(fresh)), 2) << "a code is good once";
    EXPECT_EQ(bindNumber("wechat", signature), 4);
    // The signature was made at the login above, with no clock change since, so this step puts its
    // age at one second over its lifetime.
    now += wechatOptions.signatureLifetimeSeconds + 1;
    EXPECT_EQ(bindNumber("wechat", signature), 2) << "a new identity's signature used after its lifetime";
}

TEST_F(ExpiringGrants, AppleSignaturesAndCarrierLoginTokensAreGoodForMinutesOnly) {
    // A new Apple identity waits for its number under a signature.
    const auto appleLogin = [&] {
        const auto answer = post("/api/v0/users/oauth/apple/login",
                                 {{"id_token", apple->issue(appleIdentity, 3600)}, {"device_id", "d-1"}});
        // A waiting Apple identity is answered with 1, where the WeChat login in the test above
        // answers 0 and still carries a signature.
        EXPECT_EQ(bizCode(answer), 1);
        return signatureOf(answer);
    };
    const auto signature = appleLogin();
    now += providerOptions.signatureLifetimeSeconds - 1;
    EXPECT_EQ(bindNumber("apple", signature), 4);
    // Ages add up: the signature was tried at its lifetime minus 1, and 2 more seconds make it the
    // lifetime plus 1.
    now += 2;
    EXPECT_EQ(bindNumber("apple", signature), 2) << "a signature used after its lifetime";

    // The carrier's one-time login token and its operator token, signed for with the application's key.
    const auto carrierToken = [&] {
        // The nonce follows the clock, so calls between two clock moves repeat it. The three
        // tokens asked for after `late` share one nonce, and the carrier's side has to accept
        // that.
        const std::string nonce = "n-" + std::to_string(now);
        // The digest covers key, nonce and secret joined in this order with nothing between them,
        // and is sent as hex text.
        const auto sign = Crypto::Sha256::toHex(
            Crypto::Sha256::hash(wechatOptions.carrierAppKey + nonce + wechatOptions.carrierAppSecret));
        const auto answer = post(
            "/carrier/token", {{"app_key", wechatOptions.carrierAppKey}, {"nonce", nonce}, {"sign", sign}});
        return std::pair{std::string(answer.at("token").as_string()),
                         std::string(answer.at("opToken").as_string())};
    };
    const auto oneTap = [&](const std::pair<std::string, std::string>& tokens,
                            const std::string& carrier = "CMCC") {
        return bizCode(post(
            "/api/v0/users/one_tap_login",
            {{"fly_verify", {{"token", tokens.first}, {"op_token", tokens.second}, {"operator", carrier}}}}));
    };
    const auto late = carrierToken();
    now += wechatOptions.carrierTokenLifetimeSeconds + 1;
    EXPECT_EQ(oneTap(late), 8) << "a token used after its lifetime";
    // This check and the next each take a token just issued, so the 8 comes from the one part that
    // does not match and not from age or earlier use.
    EXPECT_EQ(oneTap({carrierToken().first, "other"}), 8) << "the operator token handed out with it";
    EXPECT_EQ(oneTap(carrierToken(), "CUCC"), 8) << "the carrier that issued it";
    const auto fresh = carrierToken();
    now += wechatOptions.carrierTokenLifetimeSeconds - 1;
    EXPECT_EQ(oneTap(fresh), 1) << "a new account for the SIM's number";
    EXPECT_EQ(oneTap(fresh), 8) << "a token is good once";
}

// The store under the captcha challenges and tokens and the sign-ins' signatures.
TEST(ExpiringEntries, EntriesExpireAndAreForgottenOnceTheirTimeIsLongPast) {
    using Entries = LocalService::ExpiringEntries<int>;
    // A lifetime of 10 and 5 more to be remembered. "a", put at 0, is live through 10, expired
    // after that and forgotten after 15; "b", put at 4, has its limits at 14 and 19.
    Entries entries(10, 5);
    entries.put("a", 1, 0);
    entries.put("b", 2, 4);
    EXPECT_EQ(entries.state("a", 10), Entries::State::live);
    EXPECT_EQ(entries.state("a", 11), Entries::State::expired);
    // find() gives null for an expired entry as it does for an unknown one; state() is what tells
    // the two apart.
    EXPECT_EQ(entries.find("a", 11), nullptr);
    ASSERT_NE(entries.find("b", 11), nullptr);
    EXPECT_EQ(*entries.find("b", 11), 2);
    EXPECT_EQ(entries.state("", 11), Entries::State::unknown);
    // Past its lifetime and the time it is remembered for, "a" goes even though nobody took it.
    EXPECT_EQ(entries.state("a", 15.5), Entries::State::unknown);
    // The one left is "b": at 15.5 it is 11.5 old, expired but still remembered.
    EXPECT_EQ(entries.size(), 1u);
    // A key made again keeps its new entry when the old one's time is up.
    entries.put("b", 3, 12);
    // Put again at 12, "b" is good until 22. The first entry's time ran out at 19, and clearing it
    // by key alone would have lost the new value.
    EXPECT_EQ(entries.take("b", 20), std::optional<int>(3));
    EXPECT_EQ(entries.take("b", 20), std::nullopt) << "taken once";
    entries.put("c", 4, 20);
    EXPECT_EQ(entries.take("c", 31), std::nullopt) << "an expired entry is not given";
    // At age 11 "c" would still be remembered as expired, until 35, had take() not removed it.
    EXPECT_EQ(entries.state("c", 31), Entries::State::unknown) << "and it went when it was asked for";
    // The last put is at 1099, so entries from 1084 on are at most 15 old: 1084 to 1099 is 16 of
    // them. size() is given no time, so the count rests on the times passed to put().
    for (int i = 0; i < 1000; ++i) entries.put("k" + std::to_string(i), i, 100 + i);
    EXPECT_EQ(entries.size(), 16u) << "only the last lifetime's and the remembered ones are kept";
}

}  // namespace

}  // namespace ExpiringGrantsTests
