// The sign-in and account endpoints over real HTTP: their bodies as the service opens them, their
// result forms, and the local service's sign-in side behind them.
#include "tests/network/HttpFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "src/network/Api.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/ServerModels/Request/UsersLogin.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/SignInService.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace SignInEndpointsTests {
using AppModels::Request::BizLocale;
using CaptchaManagerTypes::PassCodeScenario;
using Concurrency::Task;
using LocalService::envelope;
using LocalService::envelopeResponse;

namespace {

boost::json::object parsed(const std::string& text) {
    return boost::json::parse(text).as_object();
}

std::vector<std::string> keysOf(const boost::json::object& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object) keys.emplace_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

constexpr const char* mobile = "13800138000";
constexpr const char* signedInUser =
    R"({"id":"u-1","token":"t-1","email":"","mobile_number":"139","area_code":"+86","status":0,)"
    R"("chat":{"is_muted":0},"has_legacy_chat_history":false})";

}  // namespace

// Which keys each body carries: absent optionals are left out, empty strings are still sent.
TEST(SignInBodies, OptionalKeysAreLeftOutAndEmptyStringsStay) {
    AppModels::Request::UsersCreateSmsVerificationCode sms;
    sms.locale = BizLocale::cn;
    sms.scenario = PassCodeScenario::resetPassword;
    auto body = parsed(sms.jsonText());
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"hcaptcha_token", "locale", "scenario", "turnstile_token"}));
    EXPECT_EQ(body["locale"], "zh_CN");
    EXPECT_EQ(body["scenario"], "reset_password");
    EXPECT_EQ(body["hcaptcha_token"], "");

    sms.mobile_number = "13800138000";
    sms.shumei_verification = AppModels::Request::ShumeiVerify{"CN", "rid-1"};
    sms.ticket = "t-1";
    body = parsed(sms.jsonText());
    EXPECT_EQ(body["shumei_verification"].as_object(),
              (boost::json::object{{"region", "CN"}, {"rid", "rid-1"}}));
    EXPECT_EQ(body["ticket"], "t-1");

    const AppModels::Request::UsersCreateEmailVerificationCode email;
    EXPECT_EQ(keysOf(parsed(email.jsonText())),
              (std::vector<std::string>{"device_id", "email", "hcaptcha_token", "locale", "scenario",
                                        "shumei_verification", "turnstile_token"}));
    EXPECT_EQ(parsed(email.jsonText())["scenario"], "register");

    AppModels::Request::UsersLogin login{"", "13800138000", "pw", "+86", std::nullopt};
    const ServerModels::Request::UsersLogin withoutDevice(login);
    EXPECT_EQ(keysOf(parsed(withoutDevice.jsonText())),
              (std::vector<std::string>{"area_code", "email", "mobile", "os", "password"}));
    EXPECT_EQ(parsed(withoutDevice.jsonText())["os"], "ios");
    login.deviceId = "dev-1";
    EXPECT_EQ(parsed(ServerModels::Request::UsersLogin(login).jsonText())["device_id"], "dev-1");

    // The rebinding check names the number by its ticket; the reset check by the number.
    const AppModels::Request::CheckMobilePassCode rebind{"+86", std::nullopt, "123456", "t-9",
                                                         PassCodeScenario::unbindForRebind};
    EXPECT_EQ(keysOf(parsed(rebind.jsonText())),
              (std::vector<std::string>{"area_code", "scenario", "sms_verification_code", "ticket"}));
    const AppModels::Request::CheckMobilePassCode reset{"+86", "13800138000", "123456", std::nullopt,
                                                        PassCodeScenario::resetPassword};
    EXPECT_EQ(keysOf(parsed(reset.jsonText())),
              (std::vector<std::string>{"area_code", "mobile_number", "scenario", "sms_verification_code"}));
}

TEST(SignInBodies, MessageLocaleIsChineseOnlyForExactlyZhCN) {
    const std::pair<const char*, BizLocale> cases[] = {
        {"zh_CN", BizLocale::cn},      {"en_GB", BizLocale::en}, {"zh_TW", BizLocale::en},
        {"zh-Hans_CN", BizLocale::en}, {"fr_FR", BizLocale::en}, {"", BizLocale::en}};
    for (const auto& [identifier, expected] : cases) {
        EXPECT_EQ(AppModels::Request::bizLocale(identifier), expected) << identifier;
    }
    EXPECT_EQ(Foundation::fromRaw<BizLocale>("en_US"), BizLocale::en);
    EXPECT_EQ(Foundation::fromRaw<BizLocale>("zh_TW"), std::nullopt);
    EXPECT_EQ(Foundation::fromRaw<PassCodeScenario>("bind_for_rebind"), PassCodeScenario::bindForReBind);
    EXPECT_EQ(Foundation::fromRaw<PassCodeScenario>("Login"), std::nullopt);
}

class SignInEndpointsTests : public HttpFixture {
  protected:
    std::shared_ptr<Http> guestHttp =
        std::make_shared<Http>(std::nullopt, std::string("gt-00000000-0000-4000-8000-000000000000"));
    GuestApi guest{guestHttp};

    void answerWith(const char* path, std::int64_t bizCode, const std::string& bizData = "{}") {
        server.route("POST", path, [bizCode, bizData](const LocalService::Request&) {
            return envelopeResponse(envelope(0, bizCode, bizData), 200, "trace-7");
        });
    }
};

// The code split: a code in the endpoint's known set is the typed code, anything else (negative
// codes and codes past the largest known one included) is the unknown-code error with the trace id.
TEST_F(SignInEndpointsTests, CodeSplitFollowsEachEndpointsKnownSet) {
    struct Case {
        const char* path;
        std::int64_t code;
        bool known;
    };
    const Case cases[] = {
        {"/api/v0/users/check_sms_code", 10, true},        {"/api/v0/users/check_sms_code", 3, true},
        {"/api/v0/users/check_sms_code", -8, false},       {"/api/v0/users/check_sms_code", 11, false},
        {"/api/v0/users/check_email_code", 10, false},     {"/api/v0/users/check_email_code", 8, true},
        {"/api/v0/users/mobile_reset_password", 3, false}, {"/api/v0/users/mobile_reset_password", 4, true},
        {"/api/v0/users/email_reset_password", 10, true},  {"/api/v0/users/email_reset_password", 1, false},
    };
    for (const auto& c : cases) {
        answerWith(c.path, c.code);
        std::optional<std::int64_t> typed;
        std::optional<Http::UnknownBizCodeError<std::int64_t>> unknown;
        const std::string path = c.path;
        run([&]() -> Task<int> {
            const auto split = [&](const auto& result) {
                ASSERT_TRUE(result);
                if (*result) {
                    typed = (*result)->rawValue;
                } else {
                    unknown = Http::UnknownBizCodeError<std::int64_t>{
                        result->error().code, result->error().bizCode.rawValue, result->error().traceId};
                }
            };
            if (path == "/api/v0/users/check_sms_code") {
                auto sent = guest.checkMobilePassCode(
                    {"+86", mobile, "123456", std::nullopt, PassCodeScenario::resetPassword});
                split(co_await std::move(sent));
            } else if (path == "/api/v0/users/check_email_code") {
                auto sent = guest.checkEmailPassCode("a@example.com", "123456");
                split(co_await std::move(sent));
            } else if (path == "/api/v0/users/mobile_reset_password") {
                auto sent = guest.mobileResetPassword({"+86", mobile, "new-password", "123456"});
                split(co_await std::move(sent));
            } else {
                auto sent = guest.emailResetPassword({"a@example.com", "new-password", "123456"});
                split(co_await std::move(sent));
            }
            co_return 0;
        });
        if (c.known) {
            EXPECT_EQ(typed, c.code) << c.path << " " << c.code;
        } else {
            ASSERT_TRUE(unknown) << c.path << " " << c.code;
            EXPECT_EQ(unknown->code, c.code);
            EXPECT_EQ(unknown->bizCode, c.code);
            EXPECT_EQ(unknown->traceId, "trace-7");
        }
    }
    // The typed code's toast: check_sms_code 10 is known but shown with the generic text.
    EXPECT_EQ(BizCodes::CheckSmsCode(10).toastText(),
              Foundation::stringWithFormat(Foundation::localizedString("checkCodeFallbackToast"), {10}));
    EXPECT_EQ(BizCodes::CreateSmsVerificationCode(4).toastText(),
              Foundation::stringWithFormat(Foundation::localizedString("createCodeFallbackToast"), {4}));
    EXPECT_TRUE(BizCodes::CreateSmsVerificationCode::isKnown(99));
    EXPECT_FALSE(BizCodes::CreateSmsVerificationCode::isKnown(6));
    EXPECT_FALSE(BizCodes::CreateSmsVerificationCode::isKnown(100));
    EXPECT_FALSE(BizCodes::CreateEmailVerificationCode::isKnown(5));
    EXPECT_FALSE(BizCodes::LoginByMobileSms::isKnown(2));
    EXPECT_FALSE(BizCodes::Login::isKnown(3));
}

// The two WeChat sign-in steps over every code of their tables: the result case each code gives,
// and the toast the flow shows for it.
TEST_F(SignInEndpointsTests, WeChatLoginAndPhoneStepCodeTables) {
    enum class Case {
        existingUser,
        newUser,
        missingUser,
        missingSignature,
        errorCode,
        unexpected,
        user,
        fails
    };
    struct Row {
        bool phoneStep;
        std::int64_t code;
        std::string bizData;
        Case expected;
        const char* toastKey;  // nullptr: no toast
    };
    const Row rows[] = {
        {false, 0, R"({"is_new":1,"signature":"sig-1"})", Case::newUser, nullptr},
        {false, 0, R"({"is_new":0,"signature":"sig-1","user":)" + std::string(signedInUser) + "}",
         Case::existingUser, nullptr},
        {false, 0, R"({"is_new":1,"user":)" + std::string(signedInUser) + "}", Case::missingSignature,
         nullptr},
        {false, 0, R"({"user":)" + std::string(signedInUser) + "}", Case::fails, nullptr},
        {false, 0, R"({"is_new":0})", Case::missingUser, nullptr},
        {false, 0, R"({"is_new":0,"user":null})", Case::missingUser, nullptr},
        {false, 0, R"({"is_new":1})", Case::missingSignature, nullptr},
        {false, 2, "{}", Case::errorCode, "wechatSignInSwapCodeInvalidError"},
        {false, 4, "{}", Case::errorCode, "userIsBannedToast"},
        {false, 6, "{}", Case::errorCode, "signInWithWechatOnlyFromMainlandToast"},
        {false, 10, "{}", Case::errorCode, "userIsBannedToast"},
        {false, 11, "{}", Case::errorCode, "exectionEnvironmentExecptionToast"},
        {true, 0, "{}", Case::errorCode, nullptr},
        {true, 1, "{}", Case::errorCode, "mobileVerificationAccountExistToast"},
        {true, 2, "{}", Case::errorCode, "mobileVerificationRegistrationExpiredToast"},
        {true, 4, "{}", Case::errorCode, "authPassCodeErrorToast"},
        {true, 5, "{}", Case::errorCode, "authPassCodeExpiredToast"},
        {true, 6, "{}", Case::errorCode, "mobileVerificationMobileBannedToast"},
        {true, 8, "{}", Case::errorCode, "wechatMobileVerificationMobileBoundToast"},
        {true, 9, "{}", Case::errorCode, "wechatMobileVerificationWeChatBoundToast"},
        {true, 10, "{}", Case::errorCode, "mobileVerificationInvalidPhoneNumberToast"},
    };
    const std::int64_t loginOutside[] = {1, 3, 5, 7, 8, 9, 12, 40000, -1};
    const std::int64_t phoneOutside[] = {3, 7, 11, 999, 1002, -2};
    std::vector<Row> all(std::begin(rows), std::end(rows));
    for (const auto code : loginOutside) all.push_back({false, code, "{}", Case::unexpected, nullptr});
    for (const auto code : phoneOutside) all.push_back({true, code, "{}", Case::unexpected, nullptr});

    for (const auto& row : all) {
        SCOPED_TRACE((row.phoneStep ? "phone step " : "login ") + std::to_string(row.code) + " " +
                     row.bizData);
        answerWith(row.phoneStep ? "/api/v0/users/oauth/wechat/mobile_verification"
                                 : "/api/v0/users/oauth/wechat/login",
                   row.code, row.bizData);
        std::optional<Case> got;
        std::optional<std::string> toast;
        std::string traceId;
        std::string signature;
        run([&]() -> Task<int> {
            if (row.phoneStep) {
                auto sent = guest.usersOauthWechatMobileVerification({"sig-1", mobile, "+86", "123456"});
                const auto result = co_await std::move(sent);
                if (!result) {
                    got = Case::fails;
                    co_return 0;
                }
                using R = AppModels::Response::UsersOauthWechatMobileVerification;
                if (std::holds_alternative<R::User>(result->value)) got = Case::user;
                if (const auto* e = std::get_if<R::ErrorCode>(&result->value)) {
                    got = Case::errorCode;
                    toast = e->code.toastText();
                }
                if (const auto* u = std::get_if<R::UnexpectedCode>(&result->value)) {
                    got = Case::unexpected;
                    traceId = u->error.traceId.value_or("");
                }
                co_return 0;
            }
            auto sent = guest.usersOauthWechatLogin("dev-1", "code-1");
            const auto result = co_await std::move(sent);
            if (!result) {
                got = Case::fails;
                co_return 0;
            }
            using R = AppModels::Response::UsersOauthWechatLogin;
            if (const auto* e = std::get_if<R::ExistingUser>(&result->value)) {
                got = Case::existingUser;
                signature = e->user.id;
            }
            if (const auto* n = std::get_if<R::NewUser>(&result->value)) {
                got = Case::newUser;
                signature = n->signature;
            }
            if (std::holds_alternative<R::MissingUserData>(result->value)) got = Case::missingUser;
            if (std::holds_alternative<R::MissingSignatureData>(result->value)) got = Case::missingSignature;
            if (const auto* e = std::get_if<R::ErrorCode>(&result->value)) {
                got = Case::errorCode;
                toast = e->code.toastText();
            }
            if (const auto* u = std::get_if<R::UnexpectedCode>(&result->value)) {
                got = Case::unexpected;
                traceId = u->error.traceId.value_or("");
            }
            co_return 0;
        });
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.expected);
        if (row.expected == Case::errorCode) {
            EXPECT_EQ(toast,
                      row.toastKey ? std::optional(Foundation::localizedString(row.toastKey)) : std::nullopt);
        }
        if (row.expected == Case::unexpected) {
            EXPECT_EQ(traceId, "trace-7");
        }
        if (row.expected == Case::newUser) {
            EXPECT_EQ(signature, "sig-1");
        }
        if (row.expected == Case::existingUser) {
            EXPECT_EQ(signature, "u-1") << "the user, not the signature";
        }
    }
}

// The one-tap body is the carrier's three strings under "fly_verify", in plain JSON, all three also
// when empty; every code comes back typed, and the code type knows exactly the codes the flow handles.
TEST_F(SignInEndpointsTests, OneTapSendsTheCarriersThreeStringsAndHandsBackEveryCode) {
    struct Case {
        std::string token, opToken, operatorCode;
        std::int64_t code;
    };
    const Case cases[] = {{"tok-1", "op-1", "CMCC", 1}, {"", "", "", 0}, {"tok-2", "op-2", "CUCC", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operatorCode + " " + std::to_string(c.code));
        answerWith("/api/v0/users/one_tap_login", c.code, "null");
        const auto result = run([&]() { return guest.oneTapLogin(c.token, c.opToken, c.operatorCode); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bizCode, c.code);
        const auto sent = server.requestsTo("/api/v0/users/one_tap_login").back();
        EXPECT_FALSE(sent.hasHeader("x-request-encryption-key"));
        EXPECT_EQ(parsed(sent.body), (boost::json::object{{"fly_verify", boost::json::object{
                                                                             {"token", c.token},
                                                                             {"op_token", c.opToken},
                                                                             {"operator", c.operatorCode},
                                                                         }}}));
    }
    for (std::int64_t code = -1; code <= 12; ++code) {
        const bool known = code == 0 || code == 1 || code == 3 || code == 6 || code == 8 || code == 11;
        EXPECT_EQ(BizCodes::OneTapLogin::isKnown(code), known) << code;
    }
}

// Payload edge cases of the envelope-data endpoints: a null login payload is no payload; an SMS
// sign-in payload must carry all three keys; a code answer needs its send window.
TEST_F(SignInEndpointsTests, PayloadsDecodeOnlyWhenComplete) {
    answerWith("/api/v0/users/login", 0, "null");
    const auto login = run([&]() {
        return guest.usersLogin({"a@example.com", "", "password1", "+86", "d"});
    });
    ASSERT_TRUE(login);
    const auto payload = login->decodeBizData();
    ASSERT_TRUE(payload);
    EXPECT_FALSE(payload->has_value());

    answerWith("/api/v0/users/login_by_mobile_sms", 1,
               R"({"code":0,"user":{"id":"u","token":"t","email":"","mobile_number":"1","area_code":"+86",)"
               R"("status":0,"chat":{"is_muted":0},"has_legacy_chat_history":false}})");
    HttpHooks::shared().guestPowResponse = nullptr;
    const auto sms = run([&]() { return guest.usersLoginByMobileSms(mobile, "123456", "dev"); });
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->bizCode, 1);
    const auto decoded = sms->decodeBizData();
    ASSERT_FALSE(decoded);
    EXPECT_TRUE(decoded.error().as<Http::BizResponseError::BizDecodeError>());

    answerWith("/api/v0/users/create_sms_verification_code", 0, "{}");
    AppModels::Request::UsersCreateSmsVerificationCode request;
    request.mobile_number = mobile;
    const auto code = run([&]() { return guest.usersCreateSmsVerificationCode(request); });
    ASSERT_TRUE(code);
    EXPECT_FALSE(code->decodeBizData());
}

// The sign-up comes back as delivered, whatever its code, and only ever sealed; the birthday goes
// out as two plain integers, unchecked, and its code 2 is no failure of the call while 1 is.
TEST_F(SignInEndpointsTests, SignUpAndBirthdayHandTheirCodesToTheCaller) {
    answerWith("/api/v0/users/register", 5, R"({"code":0,"user":{}})");
    AppModels::Request::EmailSignUp request;
    request.payload = {"a@example.com", "123456", "secret-horse-1"};
    const auto signUp = run([&]() { return guest.emailSignUp(request); });
    ASSERT_TRUE(signUp);
    EXPECT_FALSE(signUp->knownBizCode()) << "5 is outside the known set";
    EXPECT_FALSE(signUp->decodeBizData()) << "no msg, no user";
    const auto sent = server.requestsTo("/api/v0/users/register").at(0);
    EXPECT_TRUE(sent.hasHeader("x-request-encryption-key"));
    EXPECT_EQ(sent.body.find("secret-horse-1"), std::string::npos);

    Api api(std::make_shared<Http>(std::string("user-token"), std::nullopt));
    for (const std::int64_t code : {2, 1}) {
        answerWith("/api/v0/users/set_birthday", code);
        const auto failuresBefore = eventsNamed("http_request_biz_failure").size();
        const auto birthday = run([&]() { return api.setBirthday(2000, 13); });
        ASSERT_TRUE(birthday);
        EXPECT_EQ(birthday->bizCode, code);
        EXPECT_EQ(eventsNamed("http_request_biz_failure").size() - failuresBefore, code == 1 ? 1u : 0u)
            << code;
    }
    const auto body =
        boost::json::parse(server.requestsTo("/api/v0/users/set_birthday").at(0).body).as_object();
    EXPECT_EQ(body.at("year").as_int64(), 2000);
    EXPECT_EQ(body.at("month").as_int64(), 13);
    EXPECT_EQ(body.size(), 2u);
}

// The account client's sign-out endpoints: an empty JSON body, no guest answer, and the business
// code is never a failure of the call.
TEST_F(SignInEndpointsTests, SignedInSignOutsSendEmptyBodiesAndIgnoreTheirCodes) {
    int challenges = 0;
    server.route("POST", "/api/v0/users/create_guest_challenge", [&challenges](const LocalService::Request&) {
        ++challenges;
        return envelopeResponse(envelope(0, 0, "{}"));
    });
    HttpHooks::shared().powHeaderPaths = [] {
        return std::vector<std::string>{"/api/v0/users/logout", "/api/v0/users/logout_all_sessions"};
    };
    answerWith("/api/v0/users/logout", 7);
    answerWith("/api/v0/users/logout_all_sessions", 3);
    Api api(std::make_shared<Http>(std::string("user-token"), std::nullopt));
    EXPECT_TRUE(run([&]() { return api.logout(); }));
    const auto all = run([&]() { return api.usersLogoutAllSessions(); });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->bizCode, 3);
    EXPECT_EQ(challenges, 0);
    for (const char* path : {"/api/v0/users/logout", "/api/v0/users/logout_all_sessions"}) {
        const auto sent = server.requestsTo(path).at(0);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.body, "{}");
        EXPECT_FALSE(sent.hasHeader("X-VT-Guest-PoW-Response"));
    }
    // Both codes are reported as business failures; neither fails the call.
    const auto failures = eventsNamed("http_request_biz_failure");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(textOf(failures[0], "http_request_path"), "/api/v0/users/logout");
    EXPECT_EQ(textOf(failures[1], "http_request_path"), "/api/v0/users/logout_all_sessions");

    // A transport failure is the only failure of logout, and the request is still reported once.
    server.route("POST", "/api/v0/users/logout", [](const LocalService::Request&) {
        LocalService::Response dropped;
        dropped.dropConnection = true;
        return dropped;
    });
    const auto before = eventsNamed("http_request").size();
    EXPECT_FALSE(run([&]() { return api.logout(); }));
    EXPECT_EQ(eventsNamed("http_request").size(), before + 1);
}

// The account's setting, deletion and WeChat link: their bodies as the service reads them, and every
// business code handed back typed (reported as a failure, never failing the call).
TEST_F(SignInEndpointsTests, AccountSettingsAndWeChatLinkSendTheirBodiesAndHandBackEveryCode) {
    Api api(std::make_shared<Http>(std::string("user-token"), std::nullopt));
    const std::pair<std::string, std::optional<bool>> settings[] = {
        {R"({"training_allowed":false})", false},
        {R"({"training_allowed":true})", true},
        {R"({"training_allowed":0})", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& [bizData, expected] : settings) {
        server.route("GET", "/api/v0/users/settings", [bizData](const LocalService::Request&) {
            return envelopeResponse(envelope(0, 0, bizData));
        });
        const auto allowed = run([&]() { return api.getUserSetting(); });
        EXPECT_EQ(allowed ? std::optional(*allowed) : std::nullopt, expected) << bizData;
        if (!allowed) {
            EXPECT_TRUE(allowed.error().as<Http::BizResponseError::BizDecodeError>()) << bizData;
        }
    }
    const auto read = server.requestsTo("/api/v0/users/settings").at(0);
    EXPECT_EQ(read.query, "");
    EXPECT_EQ(read.body, "");

    answerWith("/api/v0/users/update_settings", 0);
    ASSERT_TRUE(run([&]() { return api.updateUserSetting(true); }));
    EXPECT_EQ(parsed(server.requestsTo("/api/v0/users/update_settings").at(0).body),
              (boost::json::object{{"training_allowed", true}}));

    struct Call {
        const char* path;
        std::int64_t code;
        std::function<Task<std::optional<std::int64_t>>()> send;
        boost::json::object body;
    };
    const auto codeOf = [](const auto& result) -> std::optional<std::int64_t> {
        if (!result) return std::nullopt;
        return result->bizCode;
    };
    const Call calls[] = {
        {"/api/v0/users/unregister",
         1,
         [&]() -> Task<std::optional<std::int64_t>> { co_return codeOf(co_await api.usersUnregister()); },
         {}},
        {"/api/v0/users/oauth/wechat/bind",
         5,
         [&]() -> Task<std::optional<std::int64_t>> {
             co_return codeOf(co_await api.wechatBind("c-1", "app"));
         },
         {{"code", "c-1"}, {"channel", "app"}}},
        {"/api/v0/users/oauth/wechat/bind",
         0,
         [&]() -> Task<std::optional<std::int64_t>> { co_return codeOf(co_await api.wechatBind("", "app")); },
         {{"code", ""}, {"channel", "app"}}},
        {"/api/v0/users/oauth/wechat/unbind",
         4,
         [&]() -> Task<std::optional<std::int64_t>> { co_return codeOf(co_await api.wechatUnbind()); },
         {}},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(std::string(call.path) + " " + std::to_string(call.code));
        answerWith(call.path, call.code, "null");
        const auto failuresBefore = eventsNamed("http_request_biz_failure").size();
        EXPECT_EQ(run([&]() { return call.send(); }), std::optional(call.code));
        EXPECT_EQ(eventsNamed("http_request_biz_failure").size() - failuresBefore, call.code == 0 ? 0u : 1u);
        const auto sent = server.requestsTo(call.path).back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_FALSE(sent.hasHeader("x-request-encryption-key"));
        EXPECT_EQ(parsed(sent.body), call.body);
    }
}

TEST_F(SignInEndpointsTests, CurrentUserReadsTheUserWhateverTheCode) {
    const std::string user =
        R"({"id":"u-1","token":"t","email":"a@example.com","mobile_number":"","area_code":"",)"
        R"("status":0,"chat":{"is_muted":0},"has_legacy_chat_history":false})";
    server.route("GET", "/api/v0/users/current",
                 [user](const LocalService::Request&) { return envelopeResponse(envelope(0, 5, user)); });
    Api api(std::make_shared<Http>(std::string("user-token"), std::nullopt));
    const auto current = run([&]() { return api.currentUser(); });
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, "u-1");
    const auto sent = server.requestsTo("/api/v0/users/current").at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "");
    EXPECT_EQ(sent.body, "");

    server.route("GET", "/api/v0/users/current",
                 [](const LocalService::Request&) { return envelopeResponse(envelope(0, 5, "{}")); });
    const auto empty = run([&]() { return api.currentUser(); });
    ASSERT_FALSE(empty);
    EXPECT_TRUE(empty.error().as<Http::BizResponseError::BizDecodeError>());
}

// Against the local service's sign-in side: the whole round of codes, sign-ins, sessions and the
// limits, with bodies the service can only read with its key.
class SignInServiceTests : public SignInEndpointsTests {
  protected:
    void SetUp() override {
        SignInEndpointsTests::SetUp();
        LocalService::SignInService::Options options;
        options.databasePath = folder_ / "accounts.sqlite";
        options.cost = {1024, 8, 1};
        options.clock = [this] { return now; };
        options.codesPerTarget = {3, 3600};
        options.failuresPerAccount = {3, 900};
        auto made = LocalService::SignInService::make(server, testBodyDecryptor(), options);
        ASSERT_TRUE(made) << made.error();
        service = std::move(*made);
        ASSERT_TRUE(service->store().create("", mobile, "correct-horse", false));
    }

    BizResult<AppModels::Response::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>
    requestCode(const std::string& number, const std::string& captcha = "local-captcha-pass") {
        AppModels::Request::UsersCreateSmsVerificationCode request;
        request.mobile_number = number;
        request.hcaptcha_token = captcha;
        request.scenario = PassCodeScenario::login;
        return run([&]() { return guest.usersCreateSmsVerificationCode(request); });
    }

    double now = 1000;
    LocalService::PowService pow{server};
    std::unique_ptr<LocalService::SignInService> service;
};

TEST_F(SignInServiceTests, PasswordSignInOpensASessionAndSignOutEndsIt) {
    const auto wrong = run([&]() { return guest.usersLogin({"", mobile, "wrong-horse", "+86", "dev"}); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->bizCode, 2);

    const auto login = run([&]() { return guest.usersLogin({"", mobile, "correct-horse", "+86", "dev"}); });
    ASSERT_TRUE(login);
    EXPECT_EQ(login->bizCode, 0);
    const auto payload = login->decodeBizData();
    ASSERT_TRUE(payload && *payload);
    const auto user = (*payload)->user;
    EXPECT_EQ(user.mobile_number, mobile);
    EXPECT_EQ(user.token.size(), 64u);

    // The password went only inside the sealed body; nothing in the store holds it or the token.
    const auto sent = server.requestsTo("/api/v0/users/login").back();
    EXPECT_EQ(sent.body.find("correct-horse"), std::string::npos);
    EXPECT_NE(testBodyDecryptor().open(sent)->find("correct-horse"), std::string::npos);
    std::ifstream file(folder_ / "accounts.sqlite", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("correct-horse"), std::string::npos);
    EXPECT_EQ(bytes.find(user.token), std::string::npos);
    EXPECT_NE(bytes.find("scrypt$1024$8$1$"), std::string::npos);

    Api api(std::make_shared<Http>(user.token, std::nullopt));
    const auto current = run([&]() { return api.currentUser(); });
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, user.id);
    EXPECT_TRUE(run([&]() { return api.logout(); }));
    const auto after = run([&]() { return api.currentUser(); });
    ASSERT_FALSE(after);
    const auto* global = after.error().as<Http::BizResponseError::GlobalCodeError>();
    ASSERT_TRUE(global);
    EXPECT_EQ(global->code, 40003);
}

TEST_F(SignInServiceTests, WrongPasswordsLockTheAccountForItsWindow) {
    for (int i = 0; i < 3; ++i) {
        const auto wrong = run([&]() { return guest.usersLogin({"", mobile, "nope-nope", "+86", "dev"}); });
        ASSERT_TRUE(wrong);
        EXPECT_EQ(wrong->bizCode, 2);
    }
    // Locked: even the right password is refused with the global too-many-requests code and its toast.
    const auto locked = run([&]() { return guest.usersLogin({"", mobile, "correct-horse", "+86", "dev"}); });
    ASSERT_FALSE(locked);
    const auto* global = locked.error().as<Http::BizResponseError::GlobalCodeError>();
    ASSERT_TRUE(global);
    EXPECT_EQ(global->code, 40029);
    Concurrency::MainActor::drain();
    ASSERT_FALSE(toasts->toasts().empty());
    EXPECT_EQ(toasts->toasts().back().content, Foundation::localizedString("tooManyRequestToast"));

    now += 901;
    const auto later = run([&]() { return guest.usersLogin({"", mobile, "correct-horse", "+86", "dev"}); });
    ASSERT_TRUE(later);
    EXPECT_EQ(later->bizCode, 0);
}

TEST_F(SignInServiceTests, SmsCodesSignInWithinTheirLimits) {
    // The captcha decides first; a failed one sends nothing.
    const auto failedCaptcha = requestCode(mobile, "made-up");
    ASSERT_TRUE(failedCaptcha);
    EXPECT_EQ(failedCaptcha->bizCode, 2);
    EXPECT_FALSE(service->lastCode(mobile));

    const auto sent = requestCode(mobile);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->bizCode, 0);
    EXPECT_EQ(sent->decodeBizData()->send_window_secs, 60);
    // The default guest answer went along and the service accepted it.
    const auto request = server.requestsTo("/api/v0/users/create_sms_verification_code").back();
    EXPECT_TRUE(pow.acceptsGuestAnswer(request.header("X-VT-Guest-PoW-Response")));
    const auto code = service->lastCode(mobile);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6u);

    // Within the send window: too frequent.
    const auto again = requestCode(mobile);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bizCode, 1);

    const auto wrong = run(
        [&]() { return guest.usersLoginByMobileSms(mobile, "000000" == *code ? "111111" : "000000", "d"); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->bizCode, 8);
    const auto right = run([&]() { return guest.usersLoginByMobileSms(mobile, *code, "d"); });
    ASSERT_TRUE(right);
    EXPECT_EQ(right->bizCode, 0);
    const auto signedIn = right->decodeBizData();
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->user.mobile_number, mobile);
    const auto smsBody =
        parsed(*testBodyDecryptor().open(server.requestsTo("/api/v0/users/login_by_mobile_sms").back()));
    EXPECT_EQ(smsBody.at("area_code"), "+86");
    EXPECT_EQ(smsBody.at("os"), "ios");

    // A used code is gone; a code too old is expired; a new number signs up with code 1.
    EXPECT_EQ(run([&]() { return guest.usersLoginByMobileSms(mobile, *code, "d"); })->bizCode, 8);
    now += 61;
    ASSERT_EQ(requestCode(mobile)->bizCode, 0);
    now += 301;
    EXPECT_EQ(
        run([&]() { return guest.usersLoginByMobileSms(mobile, *service->lastCode(mobile), "d"); })->bizCode,
        7);

    const std::string fresh = "13900139000";
    ASSERT_EQ(requestCode(fresh)->bizCode, 0);
    const auto created =
        run([&]() { return guest.usersLoginByMobileSms(fresh, *service->lastCode(fresh), "d"); });
    EXPECT_EQ(created->bizCode, 1);
    EXPECT_TRUE(service->store().byMobile(fresh));

    // Three codes an hour per number: the fourth is refused even after the send window.
    now += 61;
    EXPECT_EQ(requestCode(mobile)->bizCode, 0);
    now += 61;
    EXPECT_EQ(requestCode(mobile)->bizCode, 1);
}

TEST_F(SignInServiceTests, ForgottenPasswordIsCheckedThenReset) {
    AppModels::Request::UsersCreateSmsVerificationCode request;
    request.mobile_number = mobile;
    request.shumei_verification = AppModels::Request::ShumeiVerify{"CN", "local-captcha-pass"};
    request.scenario = PassCodeScenario::resetPassword;
    ASSERT_EQ(run([&]() { return guest.usersCreateSmsVerificationCode(request); })->bizCode, 0);
    const auto code = *service->lastCode(mobile);

    const auto unknown = run([&]() {
        return guest.checkMobilePassCode(
            {"+86", "13700137000", code, std::nullopt, PassCodeScenario::resetPassword});
    });
    EXPECT_EQ(unknown->value().rawValue, 2);
    const auto checked = run([&]() {
        return guest.checkMobilePassCode(
            {"+86", mobile, code, std::nullopt, PassCodeScenario::resetPassword});
    });
    ASSERT_TRUE(checked && *checked);
    EXPECT_EQ(checked->value().rawValue, 0);

    const auto tooShort = run([&]() { return guest.mobileResetPassword({"+86", mobile, "short", code}); });
    EXPECT_EQ(tooShort->value().rawValue, 4);
    const auto reset = run([&]() {
        return guest.mobileResetPassword({"+86", mobile, "battery-staple", code});
    });
    EXPECT_EQ(reset->value().rawValue, 0);
    // The code was spent by the reset.
    EXPECT_EQ(run([&]() {
                  return guest.mobileResetPassword({"+86", mobile, "battery-staple", code});
              })
                  ->value()
                  .rawValue,
              8);
    EXPECT_EQ(run([&]() { return guest.usersLogin({"", mobile, "correct-horse", "+86", "d"}); })->bizCode, 2);
    EXPECT_EQ(run([&]() {
                  return guest.usersLogin({"", mobile, "battery-staple", "+86", "d"});
              })->bizCode,
              0);
}

}  // namespace SignInEndpointsTests
