/*
 * Checks AES in GCM and CBC mode by round trips and against OpenSSL: what AesGcm::seal or
 * AesCbc::encrypt produces is opened by the same class and by the TestSsl helpers, so a mistake
 * that cancels itself out in a round trip still shows. The failure cases check which CryptoError
 * kind is reported for bad keys, malformed input and data that cannot be decrypted.
 */
#include "platform/crypto/AesCbc.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/Random.hpp"

#include "tests/platform/crypto/OpenSslHelpers.hpp"

#include <gtest/gtest.h>

namespace CipherTests {

namespace {

using Crypto::AesCbc;
using Crypto::AesGcm;
using Crypto::CryptoError;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }
Bytes fromHex(std::string_view hex) {
    Bytes out;
    // Two digits make one byte, so 2b becomes 43; an odd digit at the end would become a byte of
    // its own.
    for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(AesGcm, SealedBoxesOpenHereAndInOpenSsl) {
    const Bytes key = Crypto::randomBytes(32).value();
    const Bytes aad = bytes("context");
    for (const std::size_t size : {0u, 1u, 16u, 1000u}) {
        const Bytes plain(size, 0x5a);
        auto box = AesGcm::seal(key, plain, aad);
        ASSERT_TRUE(box);
        // GCM does not pad, so the box grows by the nonce and tag alone, and even an empty text
        // gives a box.
        EXPECT_EQ(box->size(), AesGcm::nonceSize + size + AesGcm::tagSize);
        EXPECT_EQ(AesGcm::open(key, *box, aad).value(), plain);
        EXPECT_EQ(TestSsl::openGcm(key, *box, aad), plain);
        EXPECT_NE(*box, AesGcm::seal(key, plain, aad).value());  // fresh nonce each time
    }
}

TEST(AesGcm, AnyChangeOrWrongKeyFailsAuthentication) {
    const Bytes key = Crypto::randomBytes(32).value();
    const Bytes plain = bytes("bearer token value");
    const Bytes box = AesGcm::seal(key, plain).value();
    for (std::size_t i = 0; i < box.size(); ++i) {
        Bytes changed = box;
        // One bit is flipped in a different byte each round, so the nonce, the ciphertext and the
        // tag are all hit.
        changed[i] ^= 0x01;
        EXPECT_EQ(AesGcm::open(key, changed).error().kind, CryptoError::Kind::decryptFailed) << i;
    }
    Bytes otherKey = key;
    otherKey[0] ^= 1;
    EXPECT_EQ(AesGcm::open(otherKey, box).error().kind, CryptoError::Kind::decryptFailed);
    // The box was sealed without additional data, so the right key does not open it once some is
    // given.
    EXPECT_EQ(AesGcm::open(key, box, bytes("aad")).error().kind, CryptoError::Kind::decryptFailed);
    EXPECT_EQ(AesGcm::open(key, std::span(box).first(27)).error().kind, CryptoError::Kind::invalidInput);
    EXPECT_EQ(AesGcm::seal(Bytes(16), plain).error().kind, CryptoError::Kind::invalidKey);
    EXPECT_EQ(AesGcm::open(Bytes(31), box).error().kind, CryptoError::Kind::invalidKey);
}

TEST(AesCbc, PadsToWholeBlocksAndMatchesTheReference) {
    // The first block of the CBC-AES128 example of NIST SP 800-38A.
    const Bytes key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes block = fromHex("6bc1bee22e409f96e93d7e117393172a");
    const Bytes encrypted = AesCbc::encrypt(key, iv, block).value();
    // A full block is followed by a whole block of padding, so 16 bytes become 32, and only the
    // first 16 can be compared with the example, which has no padding.
    ASSERT_EQ(encrypted.size(), 32u);
    EXPECT_EQ(Bytes(encrypted.begin(), encrypted.begin() + 16), fromHex("7649abac8119b246cee98e9b12e9197d"));

    // The sizes follow (size / 16 + 1) * 16: 15 gives 16, 16 gives 32 and 100 gives 112.
    for (const auto& [size, expected] : std::vector<std::pair<std::size_t, std::size_t>>{{0, 16}, {15, 16}, {16, 32}, {17, 32}, {100, 112}}) {
        const Bytes plain(size, 0x42);
        for (const std::size_t keySize : {16u, 24u, 32u}) {
            const Bytes k(keySize, 0x11);
            auto out = AesCbc::encrypt(k, iv, plain);
            ASSERT_TRUE(out);
            EXPECT_EQ(out->size(), expected);
            EXPECT_EQ(AesCbc::decrypt(k, iv, *out).value(), plain);
            const EVP_CIPHER* cipher = keySize == 16 ? EVP_aes_128_cbc() : keySize == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
            EXPECT_EQ(TestSsl::decrypt(cipher, k, iv, *out), plain);
        }
    }
    EXPECT_EQ(AesCbc::encrypt(Bytes(15), iv, block).error().kind, CryptoError::Kind::invalidKey);
    // A wrong IV length is reported under the same kind as a wrong key length.
    EXPECT_EQ(AesCbc::encrypt(key, Bytes(8), block).error().kind, CryptoError::Kind::invalidKey);
    EXPECT_EQ(AesCbc::decrypt(key, iv, std::span(encrypted).first(20)).error().kind, CryptoError::Kind::decryptFailed);
}

}  // namespace

}  // namespace CipherTests
