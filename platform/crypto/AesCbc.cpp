/*
 * Encrypts and decrypts whole messages with AES in CBC mode through OpenSSL's EVP interface. Both
 * public methods pass through run(), which checks the sizes, performs init, update and final on a
 * fresh context, and returns either the output or a CryptoError.
 */
#include "platform/crypto/AesCbc.hpp"

#include "platform/crypto/CipherContext.hpp"

#include <climits>

namespace Crypto {

namespace {

// The key length alone picks the AES variant; null for another length becomes invalidKey in run().
const EVP_CIPHER* cipherFor(std::size_t keySize) {
    switch (keySize) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: return nullptr;
    }
}

std::expected<std::vector<std::uint8_t>, CryptoError> run(bool encrypting, std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> iv,
                                                          std::span<const std::uint8_t> input) {
    const EVP_CIPHER* cipher = cipherFor(key.size());
    if (!cipher) return std::unexpected(CryptoError{CryptoError::Kind::invalidKey, "AES keys are 16, 24 or 32 bytes"});
    if (iv.size() != AesCbc::blockSize) {
        return std::unexpected(CryptoError{CryptoError::Kind::invalidKey, "the IV is 16 bytes"});
    }
    // EVP lengths are int, so this bound keeps the cast below and the padded total within range.
    if (input.size() > INT_MAX - 2 * AesCbc::blockSize) {
        return std::unexpected(CryptoError{CryptoError::Kind::invalidInput, "message too long"});
    }
    const auto failed = encrypting ? CryptoError::Kind::encryptFailed : CryptoError::Kind::decryptFailed;
    // One spare block leaves room for padding: encrypting 20 bytes gives 32 in a 36-byte buffer,
    // and 16 bytes also give 32.
    std::vector<std::uint8_t> output(input.size() + AesCbc::blockSize);
    const auto context = makeCipherContext();
    int length = 0;
    int finalLength = 0;
    // The steps stop at the first failure. Final writes after the bytes update produced, and when
    // decrypting it also checks the padding.
    const bool ok = context &&
                    EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypting ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(context.get(), output.data(), &length, input.data(),
                                     static_cast<int>(input.size())) == 1 &&
                    EVP_CipherFinal_ex(context.get(), output.data() + length, &finalLength) == 1;
    if (!ok) {
        // A failed decryption may already have written plaintext here before the padding check, so
        // it is wiped before the buffer is freed.
        OPENSSL_cleanse(output.data(), output.size());
        return std::unexpected(CryptoError{failed, encrypting ? "AES-CBC encryption failed" : "bad padding or key"});
    }
    // Only now is the true size known: decrypting those 32 bytes yields 16 from update and 4 from
    // final, so 20 remain.
    output.resize(static_cast<std::size_t>(length + finalLength));
    return output;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, CryptoError> AesCbc::encrypt(std::span<const std::uint8_t> key,
                                                                      std::span<const std::uint8_t> iv,
                                                                      std::span<const std::uint8_t> plaintext) {
    return run(true, key, iv, plaintext);
}

std::expected<std::vector<std::uint8_t>, CryptoError> AesCbc::decrypt(std::span<const std::uint8_t> key,
                                                                      std::span<const std::uint8_t> iv,
                                                                      std::span<const std::uint8_t> ciphertext) {
    return run(false, key, iv, ciphertext);
}

}  // namespace Crypto
