/*
 * Gives tests an independent way to make keys, export them and open ciphertexts. OpenSSL objects
 * are held by unique_ptr with a matching deleter, so early returns free them too. The decrypting
 * functions give an empty optional when an OpenSSL step reports failure. Functions that take an
 * EVP_PKEY only borrow it, and ownership stays with the caller.
 */
#pragma once

// The reference side of the tests: plain OpenSSL calls that decrypt what our layer produced.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace TestSsl {

using Bytes = std::vector<std::uint8_t>;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// OpenSSL reads as many key and IV bytes as the cipher needs and never sees the span sizes, so the
// caller must supply enough: 16 and 16 for AES-128-CBC. Bad padding shows up in the final step and
// gives nullopt.
inline std::optional<Bytes> decrypt(const EVP_CIPHER* cipher, std::span<const std::uint8_t> key,
                                    std::span<const std::uint8_t> iv, std::span<const std::uint8_t> input) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    // The update step may write up to one block more than its input, and the extra room covers
    // that until the resize below.
    Bytes output(input.size() + 32);
    int length = 0;
    int finalLength = 0;
    if (EVP_DecryptInit_ex(context.get(), cipher, nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), output.data(), &length, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), output.data() + length, &finalLength) != 1) {
        return std::nullopt;
    }
    // Update holds back the last block and final releases it without padding: 20 bytes of text
    // arrive as 32 of ciphertext, update gives 16 and final 4.
    output.resize(static_cast<std::size_t>(length + finalLength));
    return output;
}

// The box is a 12-byte nonce, the ciphertext and a 16-byte tag, so it must hold at least 28 bytes
// because the size arithmetic is unsigned. A 60-byte box has a 32-byte body.
inline std::optional<Bytes> openGcm(std::span<const std::uint8_t> key, std::span<const std::uint8_t> box,
                                    std::span<const std::uint8_t> aad) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    const auto nonce = box.first(12);
    const auto body = box.subspan(12, box.size() - 28);
    Bytes tag(box.end() - 16, box.end());
    Bytes output(body.size() + 16);
    int length = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1) return {};
    // A null output marks these bytes as authenticated only, and they must go in before the
    // ciphertext. The body's update overwrites length, so they are not counted in the output.
    if (!aad.empty() && EVP_DecryptUpdate(context.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1) {
        return {};
    }
    if (EVP_DecryptUpdate(context.get(), output.data(), &length, body.data(), static_cast<int>(body.size())) != 1) return {};
    // The tag has to be set before the final step, which compares it. On a mismatch the bytes
    // already decrypted are dropped with output.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1) return {};
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(context.get(), output.data() + length, &finalLength) != 1) return {};
    output.resize(static_cast<std::size_t>(length + finalLength));
    return output;
}

// Holds null when generation fails, so callers check before use.
inline KeyPtr generateRsa(unsigned bits) { return KeyPtr(EVP_RSA_gen(bits)); }

inline std::string publicPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PUBKEY(bio.get(), key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The text is copied because data points into the BIO's own buffer, which is freed on return.
    return std::string(data, static_cast<std::size_t>(size));
}

inline Bytes publicDer(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    // With a null der, OpenSSL allocates the buffer itself and leaves der at its start, which is
    // why it is released with OPENSSL_free.
    const int size = i2d_PUBKEY(key, &der);
    Bytes bytes(der, der + size);
    OPENSSL_free(der);
    return bytes;
}

inline std::optional<Bytes> rsaOaepSha256Decrypt(EVP_PKEY* key, std::span<const std::uint8_t> ciphertext) {
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new(key, nullptr));
    // The padding mode goes first because OpenSSL accepts an OAEP digest only in that mode. Both
    // digests must equal those used to encrypt, or decryption fails.
    if (EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha256()) != 1) {
        return std::nullopt;
    }
    std::size_t length = 0;
    // A null output asks only for an upper bound, 256 for a 2048-bit key. The second call stores
    // the real length, and the resize trims to it, for example to 32.
    if (EVP_PKEY_decrypt(context.get(), nullptr, &length, ciphertext.data(), ciphertext.size()) != 1) return {};
    Bytes output(length);
    if (EVP_PKEY_decrypt(context.get(), output.data(), &length, ciphertext.data(), ciphertext.size()) != 1) return {};
    output.resize(length);
    return output;
}

}  // namespace TestSsl
