// The provider sign-in endpoints over real HTTP: which code decides, when biz_data is decoded, and
// the result each answer maps to.
#include "tests/network/HttpFixture.hpp"

#include "src/network/GuestApi.hpp"
#include "tools/local-service/PowService.hpp"

#include <boost/json.hpp>

namespace ProviderEndpointsTests {
using LocalService::envelope;
using LocalService::envelopeResponse;
namespace Apple = AppModels::Response::UsersOauthAppleLoginCases;
namespace Binding = AppModels::Response::UsersOauthAppleMobileVerificationCases;
namespace Google = AppModels::Response::UsersOauthGoogleLoginCases;

constexpr const char* user =
    R"({"id":"u-1","token":"t-1","email":"","mobile_number":"139","area_code":"+86","status":0,)"
    R"("chat":{"is_muted":0},"has_legacy_chat_history":false})";

std::string with(const std::string& members) {
    return "{" + members + "}";
}

class ProviderEndpoints : public HttpFixture {
  protected:
    std::shared_ptr<Http> guestHttp =
        std::make_shared<Http>(std::nullopt, std::string("gt-00000000-0000-4000-8000-000000000000"));
    GuestApi guest{guestHttp};

    void answerWith(const char* path, std::int64_t bizCode, const std::string& bizData) {
        server.route("POST", path, [bizCode, bizData](const LocalService::Request&) {
            return envelopeResponse(envelope(0, bizCode, bizData), 200, "trace-7");
        });
    }
    std::string lastBody(const char* path) {
        const auto requests = server.requestsTo(path);
        return requests.empty() ? std::string() : requests.back().body;
    }
    // The guest answer the last request to the path carried, if any.
    std::optional<std::string> lastPowAnswer(const char* path) {
        const auto requests = server.requestsTo(path);
        if (requests.empty() || !requests.back().hasHeader("X-VT-Guest-PoW-Response")) return std::nullopt;
        return requests.back().header("X-VT-Guest-PoW-Response");
    }
    LocalService::PowService pow{server};
};

TEST_F(ProviderEndpoints, AppleLoginMapsEachCodeAndDecodesOnlyForZeroAndOne) {
    struct Case {
        std::int64_t code;
        std::string bizData;
        std::size_t index;  // the case of the result; npos: the call fails
    };

    const Case cases[] = {
        {0, with(std::string(R"("user":)") + user), 0},
        {0, R"({"user":null,"signature":"s-1"})", 4},
        {0, "{}", 4},
        {1, R"({"signature":"s-9"})", 1},
        {1, with(std::string(R"("user":)") + user), 5},
        {2, "[1,2]", 3},
        {3, "null", 3},
        {8, "{}", 3},
        {9, "[]", 3},
        {10, "{}", 3},
        {11, "{}", 3},
        {40004, "{}", 3},
        {4, "{}", 2},
        {12, "{}", 2},
        {40003, "{}", 2},
        {-1, "{}", 2},
        {0, R"({"user":7})", std::string::npos},
        {1, "[]", std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.bizData);
        answerWith("/api/v0/users/oauth/apple/login", c.code, c.bizData);
        const auto result = run([&]() { return guest.usersOauthAppleLogin("dev-1", "token-1"); });
        if (c.index == std::string::npos) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->index(), c.index);
        if (const auto* binding = std::get_if<Apple::NeedBindingMobile>(&*result)) {
            EXPECT_EQ(binding->signature, "s-9");
        }
        if (const auto* unexpected = std::get_if<Apple::UnexpectedCode>(&*result)) {
            EXPECT_EQ(unexpected->error.code, c.code);
            EXPECT_EQ(unexpected->error.traceId, std::optional<std::string>("trace-7"));
        }
        if (const auto* failed = std::get_if<Apple::ErrorCode>(&*result)) {
            EXPECT_EQ(failed->code.rawValue, c.code);
        }
    }
    EXPECT_FALSE(lastPowAnswer("/api/v0/users/oauth/apple/login")) << "not on the default list";
    const auto body = boost::json::parse(lastBody("/api/v0/users/oauth/apple/login")).as_object();
    EXPECT_EQ(body, (boost::json::object{{"os", "ios"}, {"device_id", "dev-1"}, {"id_token", "token-1"}}));
}

// The Apple and WeChat phone bindings read their answers alike: a decodable biz_data's own code
// decides; an undecodable one is reported as a bad body and leaves the envelope's code to decide.
TEST_F(ProviderEndpoints, ThePhoneBindingsInnerCodeDecidesAndTheEnvelopesOnlyWithoutIt) {
    struct Case {
        std::int64_t envelopeCode;
        std::string bizData;
        std::size_t index;  // npos: the call fails
        std::int64_t code;
        std::size_t badBodyReports;
    };
    const auto inner = [](std::int64_t code) {
        return std::string(R"({"user":)") + user + R"(,"status":"s","biz_code":)" + std::to_string(code) +
               "}";
    };
    const std::string withoutStatus = std::string(R"({"user":)") + user + R"(,"biz_code":1000})";
    const Case cases[] = {
        {0, inner(1000), 0, 1000, 0}, {0, inner(1001), 0, 1001, 0},
        {0, inner(0), 1, 0, 0},       {0, inner(7), 1, 7, 0},
        {3, inner(1000), 0, 1000, 0}, {4, withoutStatus, 1, 4, 1},
        {7, withoutStatus, 2, 7, 1},  {9, "null", 1, 9, 1},
        {3, "null", 2, 3, 1},         {1000, "null", std::string::npos, 0, 2},
    };
    struct Twin {
        const char* path;
        std::function<Concurrency::Task<std::optional<std::pair<std::size_t, std::int64_t>>>()> call;
    };
    // The case index and the code it carries (or the user's id for a sign-in, as 1).
    const auto apple = [this]() -> Concurrency::Task<std::optional<std::pair<std::size_t, std::int64_t>>> {
        auto sent = guest.usersOauthAppleMobileVerification({"sig", "13900139000", "+86", ""});
        const auto result = co_await std::move(sent);
        if (!result) co_return std::nullopt;
        std::int64_t code = 0;
        if (const auto* failed = std::get_if<Binding::ErrorCode>(&*result)) code = failed->code.rawValue;
        if (const auto* unexpected = std::get_if<Binding::UnexpectedCode>(&*result))
            code = unexpected->error.code;
        if (const auto* signedIn = std::get_if<Binding::User>(&*result)) code = signedIn->user.id == "u-1";
        co_return std::pair{result->index(), code};
    };
    const auto wechat = [this]() -> Concurrency::Task<std::optional<std::pair<std::size_t, std::int64_t>>> {
        using R = AppModels::Response::UsersOauthWechatMobileVerification;
        auto sent = guest.usersOauthWechatMobileVerification({"sig", "13900139000", "+86", ""});
        const auto result = co_await std::move(sent);
        if (!result) co_return std::nullopt;
        std::int64_t code = 0;
        if (const auto* failed = std::get_if<R::ErrorCode>(&result->value)) code = failed->code.rawValue;
        if (const auto* unexpected = std::get_if<R::UnexpectedCode>(&result->value))
            code = unexpected->error.code;
        if (const auto* signedIn = std::get_if<R::User>(&result->value)) code = signedIn->user.id == "u-1";
        co_return std::pair{result->value.index(), code};
    };
    for (const auto& twin : {Twin{"/api/v0/users/oauth/apple/mobile_verification", apple},
                             Twin{"/api/v0/users/oauth/wechat/mobile_verification", wechat}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(twin.path) + " " + std::to_string(c.envelopeCode) + " " + c.bizData);
            answerWith(twin.path, c.envelopeCode, c.bizData);
            const auto reportsBefore = eventsNamed("http_bad_response_data").size();
            const auto result = run([&]() { return twin.call(); });
            EXPECT_EQ(eventsNamed("http_bad_response_data").size() - reportsBefore, c.badBodyReports);
            if (c.index == std::string::npos) {
                EXPECT_FALSE(result);
                continue;
            }
            ASSERT_TRUE(result);
            EXPECT_EQ(result->first, c.index);
            EXPECT_EQ(result->second, c.index == 0 ? 1 : c.code);
        }
        EXPECT_FALSE(lastPowAnswer(twin.path)) << "not on the default list";
        const auto body = boost::json::parse(lastBody(twin.path)).as_object();
        EXPECT_EQ(body, (boost::json::object{{"signature", "sig"},
                                             {"mobile_phone_number", "13900139000"},
                                             {"area_code", "+86"},
                                             {"sms_verification_code", ""}}));
    }
}

TEST_F(ProviderEndpoints, GoogleLoginNeedsIsNewForItsUserAndMapsTheOtherCodes) {
    struct Case {
        std::int64_t code;
        std::string bizData;
        std::size_t index;
    };
    const Case cases[] = {
        {0, with(std::string(R"("user":)") + user + R"(,"is_new":1)"), 0},
        {0, with(std::string(R"("user":)") + user + R"(,"is_new":0)"), 0},
        {0, R"({"user":null,"is_new":0})", 3},
        {0, with(std::string(R"("user":)") + user), std::string::npos},
        {1, "null", 1},
        {5, "{}", 1},
        {12, "{}", 1},
        {4, "{}", 2},
        {13, "{}", 2},
        {-1, "{}", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.bizData);
        answerWith("/api/v0/users/oauth/google/login", c.code, c.bizData);
        AppModels::Request::UsersUauthGoogleLogin request;
        request.device_id = "dev-1";
        request.id_token = "token-1";
        request.os = "ios";
        request.shumei_verification = {"", "GLOBAL"};
        const auto result = run([&]() { return guest.usersOauthGoogleLogin(request); });
        // The path is on the default list: the request waited for a guest answer and carried it.
        const auto answer = lastPowAnswer("/api/v0/users/oauth/google/login");
        ASSERT_TRUE(answer);
        EXPECT_TRUE(pow.acceptsGuestAnswer(*answer));
        if (c.index == std::string::npos) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->index(), c.index);
        if (const auto* failed = std::get_if<Google::ErrorCode>(&*result)) {
            EXPECT_EQ(failed->code.rawValue, c.code);
        }
    }
    EXPECT_EQ(lastBody("/api/v0/users/oauth/google/login"),
              R"({"device_id":"dev-1","id_token":"token-1","os":"ios",)"
              R"("shumei_verification":{"rid":"","region":"GLOBAL"},"hcaptcha_token":""})");
}

}  // namespace ProviderEndpointsTests
