#pragma once

#include "tools/local-service/Server.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace LocalService {

// The service's half of request-body encryption: its RSA private key opens the AES-128 key and IV
// sealed (RSA-OAEP, SHA-256) in "x-request-encryption-key", and they open the body (CBC, PKCS#7).
class BodyDecryptor {
  public:
    // A PEM private key; nothing when it does not load or is not RSA.
    static std::optional<BodyDecryptor> fromPem(std::string_view pem);
    // A fresh 2048-bit key pair (the program makes one per run).
    static std::optional<BodyDecryptor> generate();

    // The public half as the client's setting holds it: one-line Base64 of the DER
    // SubjectPublicKeyInfo.
    std::string publicKeyBase64() const;

    // The 32 bytes (key, then IV) sealed in a header value; nothing when it does not open.
    std::optional<std::string> openKey(std::string_view header) const;
    // The body opened with key and IV; nothing when it does not open.
    static std::optional<std::string> openBody(std::string_view keyAndIv, std::string_view body);
    // Both: the plain body of an encrypted request; nothing without the header or when either fails.
    std::optional<std::string> open(const Request& request) const;

  private:
    explicit BodyDecryptor(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {}
    std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace LocalService
