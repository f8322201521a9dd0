// What the local service hands out for a short while (WeChat codes and signatures, Apple signatures,
// captcha challenges and tokens) expires, and what nobody comes back for is forgotten.
#include "tests/support/TestPaths.hpp"
#include "tests/tools/LoopbackFetch.hpp"
#include "tools/local-service/ExpiringEntries.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/local-service/SignInService.hpp"
#include "tools/local-service/WeChatCarrierService.hpp"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <filesystem>
#include <string>

namespace ExpiringGrantsTests {

namespace {

boost::json::object post(const std::string& url, const boost::json::object& body) {
    LoopbackFetch::Request request{url};
    request.body = boost::json::serialize(body);
    const auto answer = LoopbackFetch::fetch(request);
    EXPECT_EQ(answer.code, CURLE_OK) << url;
    boost::system::error_code error;
    auto value = boost::json::parse(answer.body, error);
    if (error || !value.is_object()) {
        ADD_FAILURE() << url << ": " << answer.body;
        return {};
    }
    return value.as_object();
}

std::int64_t bizCode(const boost::json::object& envelope) {
    const auto* data = envelope.if_contains("data");
    return data && data->is_object() ? data->as_object().at("biz_code").as_int64() : -1;
}

TEST(ExpiringGrants, WeChatCodesAndSignaturesAreGoodForMinutesOnly) {
    const auto folder = VtTest::binaryDir() / "expiring-grants";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    LocalService::Server server;
    double now = 1000;
    LocalService::SignInService::Options signIn;
    signIn.databasePath = folder / "accounts.sqlite";
    signIn.cost = {.n = 16, .r = 1, .p = 1};
    signIn.clock = [&now] { return now; };
    auto decryptor = LocalService::BodyDecryptor::generate();
    ASSERT_TRUE(decryptor);
    auto accounts = LocalService::SignInService::make(server, std::move(*decryptor), signIn);
    ASSERT_TRUE(accounts) << accounts.error();
    LocalService::WeChatCarrierService::Options options;
    options.clock = [&now] { return now; };
    LocalService::WeChatCarrierService wechat(server, **accounts, options);

    // What WeChat hands the app when the user approves: a code in the address it opens the app with.
    const auto approvalCode = [&] {
        const auto redirect = post(server.baseUrl() + "/wechat/connect/authorize", {{"appid", "wx1"}, {"state", "s"}})
                                  .at("redirect")
                                  .as_string();
        const std::string_view text = redirect;
        return std::string(text.substr(text.find("code=") + 5));
    };
    const auto logIn = [&](const std::string& code) {
        return post(server.baseUrl() + "/api/v0/users/oauth/wechat/login", {{"code", code}, {"device_id", "d-1"}});
    };
    // A wrong SMS code: 4 while the signature is alive, 2 once it is not.
    const auto bindNumber = [&](const std::string& signature) {
        return bizCode(post(server.baseUrl() + "/api/v0/users/oauth/wechat/mobile_verification",
                            {{"signature", signature},
                             {"mobile_phone_number", "13900139000"},
                             {"sms_verification_code", "000000"}}));
    };

    const auto late = approvalCode();
    now += options.authCodeLifetimeSeconds + 1;
    EXPECT_EQ(bizCode(logIn(late)), 2) << "a code used after its lifetime";

    const auto fresh = approvalCode();
    now += options.authCodeLifetimeSeconds - 1;
    const auto signedIn = logIn(fresh);
    ASSERT_EQ(bizCode(signedIn), 0);
    const std::string signature(signedIn.at("data").at("biz_data").at("signature").as_string());
    EXPECT_EQ(bizCode(logIn(fresh)), 2) << "a code is good once";
    EXPECT_EQ(bindNumber(signature), 4);
    now += options.signatureLifetimeSeconds + 1;
    EXPECT_EQ(bindNumber(signature), 2) << "a new identity's signature used after its lifetime";
}

// The store under the captcha challenges and tokens and the sign-ins' signatures.
TEST(ExpiringGrants, EntriesExpireAndAreForgottenOnceTheirTimeIsLongPast) {
    using Entries = LocalService::ExpiringEntries<int>;
    Entries entries(10, 5);
    entries.put("a", 1, 0);
    entries.put("b", 2, 4);
    EXPECT_EQ(entries.state("a", 10), Entries::State::live);
    EXPECT_EQ(entries.state("a", 11), Entries::State::expired);
    EXPECT_EQ(entries.find("a", 11), nullptr);
    ASSERT_NE(entries.find("b", 11), nullptr);
    EXPECT_EQ(*entries.find("b", 11), 2);
    EXPECT_EQ(entries.state("", 11), Entries::State::unknown);
    // Past its lifetime and the time it is remembered for, "a" goes even though nobody took it.
    EXPECT_EQ(entries.state("a", 15.5), Entries::State::unknown);
    EXPECT_EQ(entries.size(), 1u);
    // A key made again keeps its new entry when the old one's time is up.
    entries.put("b", 3, 12);
    EXPECT_EQ(entries.take("b", 20), std::optional<int>(3));
    EXPECT_EQ(entries.take("b", 20), std::nullopt) << "taken once";
    entries.put("c", 4, 20);
    EXPECT_EQ(entries.take("c", 31), std::nullopt) << "an expired entry is not given";
    EXPECT_EQ(entries.state("c", 31), Entries::State::unknown) << "and it went when it was asked for";
    for (int i = 0; i < 1000; ++i) entries.put("k" + std::to_string(i), i, 100 + i);
    EXPECT_EQ(entries.size(), 16u) << "only the last lifetime's and the remembered ones are kept";
}

}  // namespace

}  // namespace ExpiringGrantsTests
