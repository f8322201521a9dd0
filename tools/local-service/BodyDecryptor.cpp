/*
 * Decrypts request bodies sealed with a hybrid scheme: an RSA key pair protects a one-time AES
 * key, and that key protects the body. The caller loads or generates the private key and gives out
 * the public half. For each request, open() unwraps the key and IV from a header and passes them
 * on to decrypt the body. A failure at any step gives an empty optional, with no hint of which
 * step it was.
 */
#include "tools/local-service/BodyDecryptor.hpp"

#include "tools/local-service/Base64.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace LocalService {

namespace {
// The AES-128 key length in bytes, which is also the length of the IV and of a cipher block.
constexpr std::size_t kKeySize = 16;
}

std::optional<BodyDecryptor> BodyDecryptor::fromPem(std::string_view pem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                        &BIO_free);
    if (!bio) return std::nullopt;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!key) return std::nullopt;
    // Owned before the type check, so a key that is not RSA is freed on the early return.
    std::shared_ptr<EVP_PKEY> owned(key, &EVP_PKEY_free);
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return std::nullopt;
    return BodyDecryptor(std::move(owned));
}

std::optional<BodyDecryptor> BodyDecryptor::generate() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) return std::nullopt;
    return BodyDecryptor(std::shared_ptr<EVP_PKEY>(key, &EVP_PKEY_free));
}

std::string BodyDecryptor::publicKeyBase64() const {
    unsigned char* der = nullptr;
    // With a null der, i2d_PUBKEY allocates the buffer itself, which is why it is released with
    // OPENSSL_free below.
    const int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) return {};
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return base64Encode(bytes);
}

std::optional<std::string> BodyDecryptor::openKey(std::string_view header) const {
    const auto sealed = base64Decode(header);
    if (!sealed) return std::nullopt;
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key_.get(), nullptr),
                                                                        &EVP_PKEY_CTX_free);
    // Padding and both digests must match what the sender used, or the decryption fails.
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1) {
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(sealed->data());
    std::size_t length = 0;
    // The first call only asks for an upper bound on the size; the second writes the real length,
    // to which the result is cut.
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &length, in, sealed->size()) != 1) return std::nullopt;
    std::string plain(length, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in, sealed->size()) != 1)
        return std::nullopt;
    plain.resize(length);
    return plain;
}

std::optional<std::string> BodyDecryptor::openBody(std::string_view keyAndIv, std::string_view body) {
    // Exactly 32 bytes are expected: the key in bytes 0 to 15, the IV in bytes 16 to 31.
    if (keyAndIv.size() != 2 * kKeySize) return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    const auto* key = reinterpret_cast<const unsigned char*>(keyAndIv.data());
    // One spare block, since EVP_DecryptUpdate may need more room than its input.
    std::string plain(body.size() + kKeySize, '\0');
    int written = 0;
    int last = 0;
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, key + kKeySize) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
    if (!ok) return std::nullopt;
    // The final step strips the padding: a 32-byte body holding 20 bytes of text gives 16 from the
    // update and 4 from the final call.
    plain.resize(static_cast<std::size_t>(written + last));
    return plain;
}

std::optional<std::string> BodyDecryptor::open(const Request& request) const {
    // A request without the header gives the same empty result as one that cannot be decrypted.
    if (!request.hasHeader("x-request-encryption-key")) return std::nullopt;
    const auto keyAndIv = openKey(request.header("x-request-encryption-key"));
    if (!keyAndIv) return std::nullopt;
    return openBody(*keyAndIv, request.body);
}

}  // namespace LocalService
