/*
 * Backs the app-wide settings with one key-value store and answers reads and writes even without
 * it. Opening heals a damaged store; one made anew first gets the kept sign-in back and only then
 * becomes visible to reads. Reads go straight to the store, while writes and removals are passed
 * on asynchronously.
 */
#include "src/storage/AppMMKVEngine.hpp"

#include "platform/foundation/Log.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/KVCoding.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/TokenProtection.hpp"

namespace {

// A store made anew after damage takes back the sign-in the keychain kept. A signed-in account has
// agreed to the terms and seen the welcome page, so those come back with it; the rest of the
// settings start from their defaults.
void restoreSignIn(Storage::KeyValueStore& store) {
    const auto signIn = TokenProtection::keptSignIn();
    if (!signIn) return;
    // These are the bytes of a bare JSON true, the form the bool settings' codec decodes when
    // APPKVStorage reads the two keys.
    const auto yes = KVCoding::bytesOf("true");
    // The && chain stops at the first failed write, so consent and welcome are set only once the
    // sign-in itself is stored.
    const bool restored = store.set(TokenProtection::currentUserKey, *signIn) &&
                          store.set(APPKVStorage::privacyAgreeKey, yes) &&
                          store.set(APPKVStorage::appWelcomeShowedKey, yes);
    Foundation::log(restored ? Foundation::LogLevel::info : Foundation::LogLevel::warning,
                    restored ? "the app-wide key-value store was made anew with the sign-in the keychain kept"
                             : "the sign-in the keychain kept could not be put back into the app-wide store");
}

}  // namespace

AppMMKVEngine& AppMMKVEngine::shared() {
    static AppMMKVEngine engine(LocalFiles::keyValueDirectory());
    return engine;
}

AppMMKVEngine::AppMMKVEngine(const std::filesystem::path& folder) { open(folder); }

void AppMMKVEngine::open(const std::filesystem::path& folder) {
    auto store = Storage::KeyValueStore::openHealing(folder, Storage::KeyValueStore::defaultId);
    if (!store) {
        Foundation::log(Foundation::LogLevel::error,
                        "the app-wide key-value store could not be opened: " + store.error().description());
        mmkv_.reset();
        return;
    }
    // The store is passed in directly because this can run while shared() is still initializing
    // its static, and re-entering that initialization is undefined behaviour.
    if ((*store)->madeAnew()) restoreSignIn(**store);
    mmkv_ = std::move(*store);
}

void AppMMKVEngine::reopenForTesting(const std::function<void()>& whileClosed) {
    // Flushing comes before the handle is dropped, so that writes queued by set and remove are not
    // still pending when whileClosed touches the files.
    if (mmkv_) mmkv_->flush();
    mmkv_.reset();
    if (whileClosed) whileClosed();
    open(LocalFiles::keyValueDirectory());
}

std::optional<PersistEngine::Bytes> AppMMKVEngine::data(std::string_view key) const {
    if (!mmkv_) return std::nullopt;
    auto found = mmkv_->get(key);
    // A missing key and a missing store look alike to the caller; AppMMKV answers both with the
    // setting's default.
    if (!found) return std::nullopt;
    return std::move(*found);
}

void AppMMKVEngine::set(std::string_view key, std::span<const std::uint8_t> data) {
    if (mmkv_) mmkv_->setAsync(key, data);
}

void AppMMKVEngine::remove(std::string_view key) {
    if (mmkv_) mmkv_->removeAsync(key);
}
