/*
 * Turns the current user into JSON bytes whose token is sealed by a CredentialProtector, and back
 * again. userCodec is the one path between the plain and the sealed form: persistedUser hands it
 * to the key-value wrapper, and keepSignIn runs it with the shared protector before writing to the
 * keychain. keptSignIn returns its bytes still sealed, so they have to be decoded by a codec whose
 * protector has the same key.
 */
#include "src/storage/TokenProtection.hpp"

#include <boost/json.hpp>

#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"

namespace TokenProtection {

namespace {
constexpr const char* keychainService = "com.vantorel.chat";
constexpr const char* keychainAccount = "tokenProtectionKey";
constexpr const char* signInAccount = "currentUser";

Storage::Keychain appKeychain() {
    return Storage::Keychain(Foundation::FileLocations::applicationDataDirectory() / "Keychain");
}
}  // namespace

std::shared_ptr<Crypto::CredentialProtector> shared() {
    // Built on the first call and then reused, so callers that take the default protector work
    // with the same object.
    static const auto protector =
        std::make_shared<Crypto::CredentialProtector>(appKeychain(), keychainService, keychainAccount);
    return protector;
}

void keepSignIn(const std::optional<AppModels::User>& user) {
    auto keychain = appKeychain();
    // No user and a token that cannot be sealed both end as no bytes, and both remove the kept
    // item rather than leave an earlier account's sign-in behind.
    const auto bytes = user ? userCodec(shared()).encode(user) : std::nullopt;
    if (!bytes) {
        (void)keychain.remove(keychainService, signInAccount);
        return;
    }
    // A first sign-in is added; when an item is already there, add reports duplicateItem and
    // update overwrites it.
    if (auto added = keychain.add(keychainService, signInAccount, *bytes);
        !added && added.error() == Storage::KeychainError::duplicateItem)
        (void)keychain.update(keychainService, signInAccount, *bytes);
}

std::optional<KVCoding::Bytes> keptSignIn() {
    auto found = appKeychain().find(keychainService, signInAccount);
    if (!found) return std::nullopt;
    return std::move(*found);
}

KVCoding::Codec<std::optional<AppModels::User>> userCodec(std::shared_ptr<Crypto::CredentialProtector> protector) {
    using Bytes = KVCoding::Bytes;
    KVCoding::Codec<std::optional<AppModels::User>> codec;
    codec.encode = [protector](const std::optional<AppModels::User>& user) -> std::optional<Bytes> {
        // No user is a value of its own, the JSON text null; nullopt is kept for a failed
        // encoding.
        if (!user) return KVCoding::bytesOf("null");
        auto sealed = protector->protect(user->token);
        if (!sealed) {
            Foundation::log(
                Foundation::LogLevel::error,
                "the current user was removed from the store: the new one's token cannot be protected (" +
                    sealed.error().description() + ")");
            return std::nullopt;
        }
        auto object = user->encode();
        // The sealed token has to be in the object before it is serialized, since the bytes go to
        // storage as they are.
        object.as_object()["token"] = *sealed;
        return KVCoding::bytesOf(Foundation::serializeJSON(object));
    };
    codec.decode = [protector](std::span<const std::uint8_t> bytes) -> std::optional<std::optional<AppModels::User>> {
        auto user = KVCoding::decodeJSON<std::optional<AppModels::User>>(bytes);
        if (!user) return std::nullopt;
        // The outer optional is empty when the bytes cannot be used, the inner one when they say
        // there is no user. A stored null is therefore a valid answer and returns before the token
        // is touched.
        if (!*user) return user;
        auto token = protector->unprotect((*user)->token);
        if (!token) {
            Foundation::log(Foundation::LogLevel::warning,
                            "the stored current user is dropped: its token does not open (" +
                                token.error().description() + ")");
            return std::nullopt;
        }
        (*user)->token = std::move(*token);
        return user;
    };
    return codec;
}

MMKVWrapper<std::optional<AppModels::User>> persistedUser(std::shared_ptr<Storage::KeyValueStore> store,
                                                          std::shared_ptr<Crypto::CredentialProtector> protector) {
    return MMKVWrapper<std::optional<AppModels::User>>(std::move(store), std::string(currentUserKey), std::nullopt,
                                                       userCodec(std::move(protector)));
}

}  // namespace TokenProtection
