// Request bodies of the sign-in endpoints as the service receives them.
#include "tests/network/HttpFixture.hpp"

#include "src/network/BizResponseInstances.hpp"

namespace EncryptedBodyTests {

using Concurrency::Task;

class EncryptedBodyTests : public HttpFixture {};

// The installed encryptor: only the service's private key opens what the ten endpoints send; other
// endpoints go as they are.
TEST_F(EncryptedBodyTests, SignInBodiesOpenOnlyWithTheServiceKey) {
    struct Case {
        ApiEndpoint endpoint;
        bool encrypted;
    };
    const Case cases[] = {{ApiEndpoint::usersLogin, true},
                          {ApiEndpoint::checkMobilePassCode, true},
                          {ApiEndpoint::rebindMobileFinish, true},
                          {ApiEndpoint::oneTapLogin, false},
                          {ApiEndpoint::chatSessionDelete, false}};
    const std::string body = R"({"email":"a@example.com","password":"pass word"})";
    Http http(std::string("tok"), std::nullopt);
    for (const auto& c : cases) {
        const std::string path(rawValue(c.endpoint));
        server.route("POST", path, [](const LocalService::Request&) {
            return LocalService::envelopeResponse(LocalService::envelope(0));
        });
        const auto result = run([&]() -> Task<BizResult<Foundation::JSONValue, Http::DefaultVTBizCode>> {
            auto request = co_await http.request(c.endpoint, body);
            co_return co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(
                std::move(request), Http::BizResponseOptions::none());
        });
        ASSERT_TRUE(result) << path;
        const auto sent = server.requestsTo(path).at(0);
        EXPECT_EQ(sent.hasHeader("x-request-encryption-key"), c.encrypted) << path;
        EXPECT_EQ(sent.header("Content-Type"), "application/json") << path;
        if (!c.encrypted) {
            EXPECT_EQ(sent.body, body) << path;
            continue;
        }
        EXPECT_EQ(sent.header("x-request-encryption-key").size(), 344u);
        EXPECT_EQ(sent.body.size(), 16 * (body.size() / 16 + 1));
        EXPECT_EQ(sent.body.find("password"), std::string::npos);
        EXPECT_EQ(testBodyDecryptor().open(sent), body) << path;
    }
}

}  // namespace EncryptedBodyTests
