/*
 * Checks that public keys given as text are read and that what they encrypt can be opened by
 * OpenSSL with the private half. The fixture makes one 2048-bit pair for its whole suite, and its
 * tests only read it. One of them follows a complete exchange in which RSA wraps an AES key and
 * IV. The last test needs no pair and feeds in texts that must be refused.
 */
#include "platform/crypto/AesCbc.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/RsaPublicKey.hpp"
#include "platform/foundation/Data.hpp"

#include "tests/platform/crypto/OpenSslHelpers.hpp"

#include <gtest/gtest.h>

#include <openssl/ec.h>

namespace RsaPublicKeyTests {

namespace {

using Crypto::CryptoError;
using Crypto::RsaPublicKey;
using Bytes = std::vector<std::uint8_t>;

std::string base64(Bytes bytes) { return Foundation::Data(std::move(bytes)).base64EncodedString(); }

// Generating an RSA pair is slow, so it happens once per suite. The raw pointer is released from
// its KeyPtr and then belongs to TearDownTestSuite, which frees it.
class RsaPublicKeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pair_ = TestSsl::generateRsa(2048).release(); }
    static void TearDownTestSuite() { EVP_PKEY_free(pair_); }
    static EVP_PKEY* pair_;
};
EVP_PKEY* RsaPublicKeyTest::pair_ = nullptr;

TEST_F(RsaPublicKeyTest, PemAndOneLineBase64FormsEncryptForThePrivateKey) {
    ASSERT_TRUE(pair_);
    const std::string oneLine = base64(TestSsl::publicDer(pair_));
    // The DER form of such a key with exponent 65537 takes 294 bytes, which is 98 groups of three
    // and so 392 characters.
    EXPECT_EQ(oneLine.size(), 392u);  // the form a setting holds for a 2048-bit key
    // The third form has white space around the key, as pasted text may, and must still be read.
    for (const std::string& text : {TestSsl::publicPem(pair_), oneLine, "  " + oneLine + "\n"}) {
        auto key = RsaPublicKey::fromText(text);
        ASSERT_TRUE(key) << key.error().description();
        EXPECT_EQ(key->bits(), 2048);
        const Bytes secret = Crypto::randomBytes(32).value();
        auto encrypted = key->encryptOaepSha256(secret);
        ASSERT_TRUE(encrypted);
        // The ciphertext is as long as the modulus, 2048 / 8 = 256 bytes, whatever the secret's
        // length. In Base64 that is 86 groups of four, 344 characters.
        EXPECT_EQ(encrypted->size(), 256u);
        EXPECT_EQ(base64(*encrypted).size(), 344u);
        EXPECT_EQ(TestSsl::rsaOaepSha256Decrypt(pair_, *encrypted), secret);
        EXPECT_NE(*encrypted, key->encryptOaepSha256(secret).value());  // OAEP is randomised
    }
    auto key = RsaPublicKey::fromText(oneLine).value();
    // OAEP with SHA-256 takes at most 256 - 2 * 32 - 2 = 190 bytes, so 191 fails and 190 passes.
    EXPECT_EQ(key.encryptOaepSha256(Bytes(191)).error().kind, CryptoError::Kind::encryptFailed);
    EXPECT_TRUE(key.encryptOaepSha256(Bytes(190)));
}

TEST_F(RsaPublicKeyTest, RandomKeyAndIvSealABodyThatTheKeyHolderOpens) {
    // The shape of an encrypted request: RSA carries key and IV, AES-128-CBC carries the body.
    const auto key = RsaPublicKey::fromText(TestSsl::publicPem(pair_)).value();
    const Bytes aesKey = Crypto::randomBytes(16).value();
    const Bytes iv = Crypto::randomBytes(16).value();
    Bytes keyAndIv = aesKey;
    // The key comes first and the IV second, and the split further down relies on that order.
    keyAndIv.insert(keyAndIv.end(), iv.begin(), iv.end());
    const std::string header = base64(key.encryptOaepSha256(keyAndIv).value());
    const std::string body = R"({"mobile":"+10000000000","password":"p4ss"})";
    const Bytes sealed = Crypto::AesCbc::encrypt(aesKey, iv, Bytes(body.begin(), body.end())).value();

    // From here on only the header and the sealed body are used, as a receiver would have them, so
    // the key and IV come out of the RSA layer.
    const auto unwrapped = TestSsl::rsaOaepSha256Decrypt(pair_, Foundation::Data::base64Encoded(header).value().vector()).value();
    ASSERT_EQ(unwrapped.size(), 32u);
    const auto opened = TestSsl::decrypt(EVP_aes_128_cbc(), std::span(unwrapped).first(16),
                                         std::span(unwrapped).last(16), sealed);
    EXPECT_EQ(opened, Bytes(body.begin(), body.end()));
}

TEST(RsaPublicKey, TextThatIsNoRsaPublicKeyIsRefused) {
    TestSsl::KeyPtr ec(EVP_EC_gen("P-256"));
    ASSERT_TRUE(ec);
    // The list runs from empty text through bytes that form no key to a valid elliptic curve key
    // in both forms. The last two parse as public keys, so only a check of the key type can refuse
    // them.
    const std::vector<std::string> texts{"", "   ", "not base64!", base64(Bytes(300, 1)),
                                         "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n",
                                         TestSsl::publicPem(ec.get()), base64(TestSsl::publicDer(ec.get()))};
    for (const auto& text : texts) {
        auto key = RsaPublicKey::fromText(text);
        ASSERT_FALSE(key) << text;
        EXPECT_EQ(key.error().kind, CryptoError::Kind::invalidKey) << text;
    }
}

}  // namespace

}  // namespace RsaPublicKeyTests
