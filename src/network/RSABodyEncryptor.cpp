#include "src/network/RSABodyEncryptor.hpp"

#include "platform/crypto/AesCbc.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"

#include <array>
#include <string>

namespace {
constexpr std::size_t kAesKeySize = 16;
}

RSABodyEncryptor::RSABodyEncryptor(Net::ParameterEncoderRef innerEncoder)
    : RSABodyEncryptor(std::move(innerEncoder), &RSABodyEncryptor::servicePublicKey) {}

RSABodyEncryptor::RSABodyEncryptor(Net::ParameterEncoderRef innerEncoder, PublicKeySource publicKey)
    : innerEncoder_(std::move(innerEncoder)), publicKey_(std::move(publicKey)) {}

std::optional<Crypto::RsaPublicKey> RSABodyEncryptor::servicePublicKey() {
    static const std::optional<Crypto::RsaPublicKey> key = [] {
        const auto text = Foundation::Settings::shared().string(publicKeySetting);
        if (!text) return std::optional<Crypto::RsaPublicKey>();
        auto parsed = Crypto::RsaPublicKey::fromText(*text);
        if (!parsed) {
            Foundation::log(Foundation::LogLevel::error, "request encryption key: " + parsed.error().description());
            return std::optional<Crypto::RsaPublicKey>();
        }
        return std::optional<Crypto::RsaPublicKey>(std::move(*parsed));
    }();
    return key;
}

std::expected<void, RSABodyEncryptor::Error> RSABodyEncryptor::encodeRequest(const Net::Parameters& parameters,
                                                                             Net::URLRequest& request) const {
    if (innerEncoder_) {
        if (auto encoded = innerEncoder_->encode(parameters, request); !encoded) {
            return std::unexpected(Error(std::move(encoded.error())));
        }
    }
    if (!request.body) return {};

    const auto key = publicKey_ ? publicKey_() : std::nullopt;
    if (!key) return std::unexpected(Error(RSABodyEncryptorError::generateRsaKeyError));

    // Key first, then IV: the 32 bytes the service decrypts with its private key.
    std::array<std::uint8_t, 2 * kAesKeySize> keyAndIv{};
    if (!Crypto::fillRandom(std::span(keyAndIv).first(kAesKeySize)) ||
        !Crypto::fillRandom(std::span(keyAndIv).last(kAesKeySize))) {
        return std::unexpected(Error(RSABodyEncryptorError::generateAesKeyError));
    }
    const auto sealedKey = key->encryptOaepSha256(keyAndIv);
    if (!sealedKey) return std::unexpected(Error(RSABodyEncryptorError::rsaEncryptError));

    const auto& body = *request.body;
    const auto cipher = Crypto::AesCbc::encrypt(
        std::span(keyAndIv).first(kAesKeySize), std::span(keyAndIv).last(kAesKeySize),
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    if (!cipher) return std::unexpected(Error(RSABodyEncryptorError::aesEncryptError));

    request.headers.update(std::string(headerName), Foundation::Data(*sealedKey).base64EncodedString());
    request.body = std::string(reinterpret_cast<const char*>(cipher->data()), cipher->size());
    return {};
}

std::expected<void, Net::RequestError> RSABodyEncryptor::encode(const Net::Parameters& parameters,
                                                                Net::URLRequest& request) const {
    auto result = encodeRequest(parameters, request);
    if (result) return {};
    if (auto* inner = std::get_if<Net::RequestError>(&result.error())) return std::unexpected(std::move(*inner));
    return std::unexpected(
        Net::RequestError::encodingFailed("RSABodyEncryptorError." + std::string(toString(std::get<RSABodyEncryptorError>(result.error())))));
}
