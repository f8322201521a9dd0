#pragma once

#include "platform/crypto/RsaPublicKey.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "src/network/RSABodyEncryptorError.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

// Wraps a parameter encoder and encrypts the body it produces: AES-128-CBC (PKCS#7) under a fresh
// random key and IV, which travel RSA-OAEP-SHA-256-encrypted under the service's public key, Base64,
// in "x-request-encryption-key". A request without a body is left as it is.
class RSABodyEncryptor final : public Net::ParameterEncoder {
public:
    using PublicKeySource = std::function<std::optional<Crypto::RsaPublicKey>()>;
    using Error = std::variant<Net::RequestError, RSABodyEncryptorError>;

    static constexpr std::string_view headerName = "x-request-encryption-key";
    // The setting that holds the service's public key: the one-line Base64 of its DER
    // SubjectPublicKeyInfo (a PEM block is accepted as well).
    static constexpr std::string_view publicKeySetting = "request_encryption_public_key";

    explicit RSABodyEncryptor(Net::ParameterEncoderRef innerEncoder);
    // Tests hand in their own key.
    RSABodyEncryptor(Net::ParameterEncoderRef innerEncoder, PublicKeySource publicKey);

    const Net::ParameterEncoderRef& innerEncoder() const { return innerEncoder_; }

    // The inner encoder's error unchanged, or why the encryption failed.
    std::expected<void, Error> encodeRequest(const Net::Parameters& parameters, Net::URLRequest& request) const;

    // The client's interface: an encryption failure becomes a parameter-encoding error whose reason
    // names the RSABodyEncryptorError case.
    std::expected<void, Net::RequestError> encode(const Net::Parameters& parameters,
                                                  Net::URLRequest& request) const override;

    // The process-wide key: read from the setting on first use and kept, its absence included.
    static std::optional<Crypto::RsaPublicKey> servicePublicKey();

private:
    Net::ParameterEncoderRef innerEncoder_;
    PublicKeySource publicKey_;
};
