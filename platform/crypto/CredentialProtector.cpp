/*
 * Turns a secret into a text made of the prefix and the Base64 of a sealed box, and back. Both
 * directions get their key from key(), which reads the keychain until it has one and then answers
 * from a cached copy guarded by the mutex. protect() may create the key; unprotect() may not.
 */
#include "platform/crypto/CredentialProtector.hpp"

#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Try.hpp"

#include <openssl/crypto.h>

namespace Crypto {

namespace {
constexpr std::string_view prefix = "vtp1:";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

CryptoError unavailable(Storage::KeychainError error) {
    return CryptoError{CryptoError::Kind::keyUnavailable, std::string(Storage::describe(error))};
}
}  // namespace

CredentialProtector::CredentialProtector(Storage::Keychain keychain, std::string service, std::string account)
    : keychain_(std::move(keychain)), service_(std::move(service)), account_(std::move(account)) {}

bool CredentialProtector::isProtected(std::string_view stored) { return stored.starts_with(prefix); }

// The lock is held through the keychain calls, so threads sharing this object cannot each make a
// key. Errors are not cached; the next call asks the keychain again.
std::expected<std::vector<std::uint8_t>, CryptoError> CredentialProtector::key(bool create) {
    const std::lock_guard lock(mutex_);
    if (cachedKey_) return *cachedKey_;
    // The second round serves one case: find() saw no item, add() met a duplicate, and the other
    // writer's key is now there to be read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto found = keychain_.find(service_, account_);
        if (found) {
            if (found->size() != AesGcm::keySize) {
                // Not ours to replace: tokens sealed under it would be lost.
                return std::unexpected(CryptoError{CryptoError::Kind::keyUnavailable, "stored key has the wrong size"});
            }
            cachedKey_ = std::move(*found);
            return *cachedKey_;
        }
        if (found.error() != Storage::KeychainError::itemNotFound) return std::unexpected(unavailable(found.error()));
        if (!create) return std::unexpected(unavailable(found.error()));

        auto fresh = VT_TRY(randomBytes(AesGcm::keySize));
        auto added = keychain_.add(service_, account_, fresh);
        // Cached only after the keychain has accepted it, so nothing is sealed under a key that
        // was not stored.
        if (added) {
            cachedKey_ = std::move(fresh);
            return *cachedKey_;
        }
        OPENSSL_cleanse(fresh.data(), fresh.size());
        // Another writer stored a key first: read that one.
        if (added.error() != Storage::KeychainError::duplicateItem) return std::unexpected(unavailable(added.error()));
    }
    return std::unexpected(CryptoError{CryptoError::Kind::keyUnavailable, "key could not be stored"});
}

std::expected<std::string, CryptoError> CredentialProtector::protect(std::string_view secret) {
    auto protectingKey = VT_TRY(key(true));
    // The prefix is authenticated as additional data, so unprotect() must pass the same bytes or
    // the box does not open.
    auto box = VT_TRY(AesGcm::seal(protectingKey, bytesOf(secret), bytesOf(prefix)));
    return std::string(prefix) + Foundation::Data(std::move(box)).base64EncodedString();
}

std::expected<std::string, CryptoError> CredentialProtector::unprotect(std::string_view stored) {
    if (!isProtected(stored)) return std::unexpected(CryptoError{CryptoError::Kind::invalidInput, "not protected"});
    const auto box = Foundation::Data::base64Encoded(stored.substr(prefix.size()));
    if (!box) return std::unexpected(CryptoError{CryptoError::Kind::invalidInput, "not Base64"});
    // A newly made key could not open an existing box, so a missing one is an error here.
    auto protectingKey = VT_TRY(key(false));
    auto plain = VT_TRY(AesGcm::open(protectingKey, box->bytes(), bytesOf(prefix)));
    std::string secret(plain.begin(), plain.end());
    OPENSSL_cleanse(plain.data(), plain.size());
    return secret;
}

}  // namespace Crypto
