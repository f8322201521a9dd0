#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/CredentialProtector.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/storage/KVCoding.hpp"
#include "src/storage/MMKVWrapper.hpp"

// The account's access token lies on the device only in protected form: in the persisted current
// user, its copy in the keychain, and the app-wide user table. Without the protecting key no token is written, and
// the persisted current user it was to replace is removed.
namespace TokenProtection {

inline constexpr std::string_view currentUserKey = "currentUser";

// The protector whose key lives in the app's keychain (the application data folder's "Keychain").
std::shared_ptr<Crypto::CredentialProtector> shared();

// The user's JSON object with its token protected; null for no user. Encoding gives nothing when the
// token cannot be protected. Decoding gives nothing when the token is not in protected form or does
// not open.
KVCoding::Codec<std::optional<AppModels::User>> userCodec(std::shared_ptr<Crypto::CredentialProtector> protector);

// The persisted current user: "currentUser" on the app-wide default store, no user by default.
MMKVWrapper<std::optional<AppModels::User>> persistedUser(
    std::shared_ptr<Storage::KeyValueStore> store,
    std::shared_ptr<Crypto::CredentialProtector> protector = shared());

// The sign-in kept a second time, in the app's keychain beside the key that protects it: the bytes of
// "currentUser" (its token protected), so that an app-wide store found damaged and made anew keeps
// the account signed in. Kept with every change of the persisted user; none removes it.
void keepSignIn(const std::optional<AppModels::User>& user);
// The kept bytes, as "currentUser" holds them; none when nobody is signed in (or the keychain
// cannot be read).
std::optional<KVCoding::Bytes> keptSignIn();

}  // namespace TokenProtection
