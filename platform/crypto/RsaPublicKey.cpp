/*
 * Parses RSA public keys and encrypts short messages with them through OpenSSL. fromText() trims
 * its input and either reads PEM itself or decodes Base64 and passes the bytes to fromDer(); both
 * routes refuse keys of another type. The parsed key sits behind a shared pointer, and encryption
 * makes its own context per call.
 */
#include "platform/crypto/RsaPublicKey.hpp"

#include "platform/foundation/Data.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <climits>
#include <string>

namespace Crypto {

namespace {
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

CryptoError invalidKey(const char* why) { return CryptoError{CryptoError::Kind::invalidKey, why}; }
}  // namespace

// Defined here so that the header needs no OpenSSL types; the unique_ptr frees the key when the
// last RsaPublicKey copy goes.
struct RsaPublicKey::Key {
    std::unique_ptr<EVP_PKEY, KeyFree> key;
};

std::expected<RsaPublicKey, CryptoError> RsaPublicKey::fromDer(std::span<const std::uint8_t> der) {
    if (der.empty() || der.size() > INT_MAX) return std::unexpected(invalidKey("empty public key"));
    const unsigned char* cursor = der.data();
    std::unique_ptr<EVP_PKEY, KeyFree> key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())));
    if (!key) return std::unexpected(invalidKey("not a DER public key"));
    // d2i_PUBKEY moves the cursor past what it parsed, so anything left over means the input is
    // more than one key.
    if (cursor != der.data() + der.size()) return std::unexpected(invalidKey("bytes after the public key"));
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return std::unexpected(invalidKey("not an RSA key"));
    return RsaPublicKey(std::make_shared<Key>(Key{std::move(key)}));
}

std::expected<RsaPublicKey, CryptoError> RsaPublicKey::fromText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::unexpected(invalidKey("empty public key"));
    text.remove_prefix(first);
    // The test above guarantees a non-blank character, so this search succeeds. For "  QUJD\n" the
    // prefix step leaves "QUJD\n", the last match is at 3, and 4 characters remain.
    text = text.substr(0, text.find_last_not_of(" \t\r\n") + 1);

    if (text.starts_with("-----BEGIN")) {
        if (text.size() > INT_MAX) return std::unexpected(invalidKey("public key too long"));
        // The BIO reads the caller's characters in place without copying them, so the text must
        // stay valid until parsing ends.
        std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        if (!bio) return std::unexpected(invalidKey("out of memory"));
        std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
        if (!key) return std::unexpected(invalidKey("not a PEM public key"));
        if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return std::unexpected(invalidKey("not an RSA key"));
        return RsaPublicKey(std::make_shared<Key>(Key{std::move(key)}));
    }
    const auto der = Foundation::Data::base64Encoded(text);
    if (!der) return std::unexpected(invalidKey("neither PEM nor Base64"));
    return fromDer(der->bytes());
}

int RsaPublicKey::bits() const { return EVP_PKEY_get_bits(key_->key.get()); }

std::expected<std::vector<std::uint8_t>, CryptoError> RsaPublicKey::encryptOaepSha256(
    std::span<const std::uint8_t> plaintext) const {
    const auto failed = [](const char* why) {
        return std::unexpected(CryptoError{CryptoError::Kind::encryptFailed, why});
    };
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, key_->key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha256()) != 1) {
        return failed("RSA-OAEP set-up failed");
    }
    // The first call, with no output buffer, gives only the largest possible size; the second
    // encrypts and sets the real one, hence the resize at the end.
    std::size_t length = 0;
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, plaintext.data(), plaintext.size()) != 1) {
        return failed("RSA-OAEP failed");
    }
    std::vector<std::uint8_t> ciphertext(length);
    // OAEP with SHA-256 takes up 66 bytes, so a 2048-bit key (256 bytes) carries at most 190 bytes
    // of plain text.
    if (EVP_PKEY_encrypt(context.get(), ciphertext.data(), &length, plaintext.data(), plaintext.size()) != 1) {
        return failed("message too long for the key");
    }
    ciphertext.resize(length);
    return ciphertext;
}

}  // namespace Crypto
