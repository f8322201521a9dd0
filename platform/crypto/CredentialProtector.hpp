#pragma once

#include "platform/crypto/CryptoError.hpp"
#include "platform/storage/Keychain.hpp"

#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Crypto {

// Keeps a credential (an access token) at rest only in protected form: AES-256-GCM under a 256-bit
// key held in the keychain item (service, account), made on first use. When the key cannot be read
// or stored, protect() fails and nothing is to be written: there is no clear-text fallback.
class CredentialProtector {
public:
    CredentialProtector(Storage::Keychain keychain, std::string service, std::string account);

    // Text safe to store in a database column or a JSON string: "vtp1:" and Base64.
    std::expected<std::string, CryptoError> protect(std::string_view secret);
    std::expected<std::string, CryptoError> unprotect(std::string_view stored);

    static bool isProtected(std::string_view stored);

private:
    // The key, made and stored when `create` is set and the keychain holds none.
    std::expected<std::vector<std::uint8_t>, CryptoError> key(bool create);

    Storage::Keychain keychain_;
    std::string service_;
    std::string account_;
    std::mutex mutex_;
    std::optional<std::vector<std::uint8_t>> cachedKey_;
};

}  // namespace Crypto
