#include "platform/foundation/Data.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "src/network/ApiEndpoint.hpp"
#include "src/network/RSABodyEncryptor.hpp"
#include "tests/network/TestEncryptionKey.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace RSABodyEncryptorTests {

namespace {

RSABodyEncryptor::PublicKeySource testKey() {
    return [] { return std::optional(*Crypto::RsaPublicKey::fromText(testBodyDecryptor().publicKeyBase64())); };
}

Net::URLRequest postRequest() {
    Net::URLRequest request;
    request.url = "https://127.0.0.1/api/v0/users/login";
    request.method = Net::HTTPMethod::post;
    return request;
}

// What the service does: RSA-decrypt the header to key and IV, AES-decrypt the body.
std::optional<std::string> openLikeTheService(const Net::URLRequest& request) {
    const auto header = request.headers.value("x-request-encryption-key");
    if (!header) return std::nullopt;
    EXPECT_EQ(header->size(), 344u);
    const auto sealed = Foundation::Data::base64Encoded(*header);
    if (!sealed) return std::nullopt;
    EXPECT_EQ(sealed->count(), 256u);
    const auto keyAndIv = testBodyDecryptor().openKey(*header);
    EXPECT_EQ(keyAndIv ? keyAndIv->size() : 0, 32u);
    if (!keyAndIv) return std::nullopt;
    return LocalService::BodyDecryptor::openBody(*keyAndIv, *request.body);
}

TEST(RSABodyEncryptor, BodiesRoundTripThroughAnOpenSslDecryption) {
    const RSABodyEncryptor encryptor(Net::JSONParameterEncoder::makeDefault(), testKey());
    struct Case {
        std::string json;
        std::size_t cipherSize;
    };
    const Case cases[] = {
        {"", 16},
        {std::string(15, 'x'), 16},
        {std::string(16, 'x'), 32},
        {R"({"mobile":"13800000000","password":"secret"})", 48},
    };
    for (const auto& c : cases) {
        auto request = postRequest();
        ASSERT_TRUE(encryptor.encode(c.json, request).has_value());
        ASSERT_TRUE(request.body.has_value());
        EXPECT_EQ(request.body->size(), c.cipherSize) << c.json;
        EXPECT_EQ(openLikeTheService(request), c.json);
        // The inner encoder's content type stays.
        EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    }
}

TEST(RSABodyEncryptor, EveryRequestGetsAFreshKeyAndIv) {
    const RSABodyEncryptor encryptor(Net::JSONParameterEncoder::makeDefault(), testKey());
    auto first = postRequest();
    auto second = postRequest();
    ASSERT_TRUE(encryptor.encode(std::string(R"({"a":1})"), first));
    ASSERT_TRUE(encryptor.encode(std::string(R"({"a":1})"), second));
    EXPECT_NE(first.body, second.body);
    EXPECT_NE(first.headers.value("x-request-encryption-key"), second.headers.value("x-request-encryption-key"));
    // A header already there is replaced, not doubled.
    auto again = postRequest();
    again.headers.add("X-Request-Encryption-Key", "stale");
    ASSERT_TRUE(encryptor.encode(std::string("{}"), again));
    std::size_t count = 0;
    for (const auto& [name, value] : again.headers.pairs()) count += Net::HTTPHeaders::namesEqual(name, "x-request-encryption-key");
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(openLikeTheService(again), "{}");
}

TEST(RSABodyEncryptor, RequestsWithoutBodyAndFailuresAreTyped) {
    // Parameters in the query: nothing to encrypt, nothing added.
    const RSABodyEncryptor query(std::make_shared<Net::URLEncodedFormParameterEncoder>(
                                     Net::URLEncodedFormParameterEncoder::Destination::queryString),
                                 testKey());
    auto request = postRequest();
    ASSERT_TRUE(query.encode(std::string(R"({"a":"b"})"), request));
    EXPECT_FALSE(request.body.has_value());
    EXPECT_FALSE(request.headers.contains("x-request-encryption-key"));
    EXPECT_NE(request.url.find("a=b"), std::string::npos);

    // No key: the typed error, and the client sees a parameter-encoding failure naming it.
    const RSABodyEncryptor keyless(Net::JSONParameterEncoder::makeDefault(), [] { return std::nullopt; });
    auto plain = postRequest();
    const auto typed = keyless.encodeRequest(std::string("{}"), plain);
    ASSERT_FALSE(typed.has_value());
    EXPECT_EQ(std::get<RSABodyEncryptorError>(typed.error()), RSABodyEncryptorError::generateRsaKeyError);
    auto again = postRequest();
    const auto reported = keyless.encode(std::string("{}"), again);
    ASSERT_FALSE(reported.has_value());
    EXPECT_EQ(reported.error().kind, Net::RequestError::Kind::parameterEncoderFailed);
    EXPECT_NE(reported.error().reason.find("generateRsaKeyError"), std::string::npos);

    // The inner encoder's own error passes through unchanged.
    const RSABodyEncryptor form(std::make_shared<Net::URLEncodedFormParameterEncoder>(
                                    Net::URLEncodedFormParameterEncoder::Destination::httpBody),
                                testKey());
    auto bad = postRequest();
    const auto inner = form.encodeRequest(std::string("[1,2]"), bad);
    ASSERT_FALSE(inner.has_value());
    EXPECT_TRUE(std::holds_alternative<Net::RequestError>(inner.error()));
}

TEST(RSABodyEncryptor, OnlyTheTenSignInEndpointsAreEncrypted) {
    const std::vector<std::string_view> expected{
        "/api/v0/users/create_sms_verification_code", "/api/v0/users/create_email_verification_code",
        "/api/v0/users/login_by_mobile_sms",          "/api/v0/users/login",
        "/api/v0/users/register",                     "/api/v0/users/check_sms_code",
        "/api/v0/users/check_email_code",             "/api/v0/users/mobile_reset_password",
        "/api/v0/users/email_reset_password",         "/api/v0/users/rebind_mobile/finish"};
    std::vector<std::string_view> encrypted;
    for (const auto endpoint : ApiEndpoints::allCases()) {
        if (hasEncryptedBody(endpoint)) encrypted.push_back(rawValue(endpoint));
    }
    EXPECT_EQ(encrypted, expected);
}

}  // namespace

}  // namespace RSABodyEncryptorTests
