/*
 * Encrypts and authenticates whole messages through OpenSSL's EVP interface. seal() allocates the
 * finished box up front and lets the cipher write straight into it; open() takes the same layout
 * apart and hands out plain text once the tag has been verified. Both check sizes before touching
 * OpenSSL, make their own cipher context per call and share no state. The key and the additional
 * data must be those used at sealing, or open() reports decryptFailed.
 */
#include "platform/crypto/AesGcm.hpp"

#include "platform/crypto/CipherContext.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/foundation/Try.hpp"

#include <climits>

namespace Crypto {

namespace {
CryptoError failure(CryptoError::Kind kind, const char* what) { return CryptoError{kind, what}; }
}  // namespace

// Best effort: neither a missing context nor a failed set-up is reported, since seal() and open()
// do their own set-up.
void AesGcm::prepare() {
    // The first use of the cipher loads it for the whole process; a context set up for it is enough.
    if (const auto context = makeCipherContext())
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
}

std::expected<std::vector<std::uint8_t>, CryptoError> AesGcm::seal(std::span<const std::uint8_t> key,
                                                                   std::span<const std::uint8_t> plaintext,
                                                                   std::span<const std::uint8_t> additionalData) {
    if (key.size() != keySize) return std::unexpected(failure(CryptoError::Kind::invalidKey, "AES-256 needs 32 bytes"));
    // The lengths go to OpenSSL as int. The 64 spare bytes exceed the 28 of nonce and tag, so a
    // box made here is at most INT_MAX - 36 bytes and passes the size test in open().
    if (plaintext.size() > INT_MAX - 64 || additionalData.size() > INT_MAX) {
        return std::unexpected(failure(CryptoError::Kind::invalidInput, "message too long"));
    }
    // Five bytes of plain text give 12 + 5 + 16 = 33 bytes: nonce at 0, cipher text at 12, tag at
    // 17.
    std::vector<std::uint8_t> box(nonceSize + plaintext.size() + tagSize);
    VT_TRY(fillRandom(std::span(box).first(nonceSize)));

    const auto context = makeCipherContext();
    int length = 0;
    int finalLength = 0;
    // Order matters: the nonce length is set before the key and nonce go in, additional data (null
    // output) comes before the text, and the tag can be read only after the final call. The text's
    // update overwrites the length left by the additional data, so the final call gets the right
    // offset.
    const bool ok =
        context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), box.data()) == 1 &&
        (additionalData.empty() || EVP_EncryptUpdate(context.get(), nullptr, &length, additionalData.data(),
                                                     static_cast<int>(additionalData.size())) == 1) &&
        EVP_EncryptUpdate(context.get(), box.data() + nonceSize, &length, plaintext.data(),
                          static_cast<int>(plaintext.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), box.data() + nonceSize + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, box.data() + nonceSize + plaintext.size()) == 1;
    if (!ok) return std::unexpected(failure(CryptoError::Kind::encryptFailed, "AES-GCM seal failed"));
    return box;
}

std::expected<std::vector<std::uint8_t>, CryptoError> AesGcm::open(std::span<const std::uint8_t> key,
                                                                   std::span<const std::uint8_t> box,
                                                                   std::span<const std::uint8_t> additionalData) {
    if (key.size() != keySize) return std::unexpected(failure(CryptoError::Kind::invalidKey, "AES-256 needs 32 bytes"));
    // A box of exactly 28 bytes passes: it holds an empty message.
    if (box.size() < nonceSize + tagSize) {
        return std::unexpected(failure(CryptoError::Kind::invalidInput, "sealed box too short"));
    }
    if (box.size() > INT_MAX || additionalData.size() > INT_MAX) {
        return std::unexpected(failure(CryptoError::Kind::invalidInput, "message too long"));
    }
    const auto nonce = box.first(nonceSize);
    const auto ciphertext = box.subspan(nonceSize, box.size() - nonceSize - tagSize);
    // The control call takes a non-const pointer, so the tag is copied out of the read-only box.
    std::array<std::uint8_t, tagSize> tag{};
    std::copy(box.end() - tagSize, box.end(), tag.begin());

    std::vector<std::uint8_t> plaintext(ciphertext.size());
    const auto context = makeCipherContext();
    int length = 0;
    int finalLength = 0;
    const bool set =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
        (additionalData.empty() || EVP_DecryptUpdate(context.get(), nullptr, &length, additionalData.data(),
                                                     static_cast<int>(additionalData.size())) == 1) &&
        EVP_DecryptUpdate(context.get(), plaintext.data(), &length, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1;
    if (!set) return std::unexpected(failure(CryptoError::Kind::decryptFailed, "AES-GCM open failed"));
    // GCM checks the tag here, so what the update wrote is unverified until this succeeds; on
    // failure it is wiped and not returned.
    if (EVP_DecryptFinal_ex(context.get(), plaintext.data() + length, &finalLength) != 1) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return std::unexpected(failure(CryptoError::Kind::decryptFailed, "authentication failed"));
    }
    return plaintext;
}

}  // namespace Crypto
