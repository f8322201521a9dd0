#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/storage/KeyValueStore.hpp"
#include "src/storage/PersistEngine.hpp"

// The app-wide default key-value store, opened once per process. Besides the JSON values of the
// settings it keeps plain bytes (the image loader's entity tags).
class AppMMKVEngine final : public PersistEngine {
public:
    // Opens the default store in the key-value folder of the documents folder on first use.
    static AppMMKVEngine& shared();

    // The default store in the given folder. A damaged store is set aside and a new, empty one made:
    // the settings read their defaults again, but the sign-in the keychain still holds is put back
    // (with the consent and the welcome it implies), so the account stays signed in. A store that
    // cannot be written is read as it is and kept in memory. A store that fails to open leaves the
    // engine without one: it then reads nothing and drops every write.
    explicit AppMMKVEngine(const std::filesystem::path& folder);

    // The store, or null when it could not be opened.
    const std::shared_ptr<Storage::KeyValueStore>& mmkv() const { return mmkv_; }
    // Whether the store was found damaged at its opening and made anew.
    bool wasMadeAnew() const { return mmkv_ && mmkv_->madeAnew(); }

    std::optional<Bytes> data(std::string_view key) const override;
    // Returns at once; a read made afterwards sees the new bytes.
    void set(std::string_view key, std::span<const std::uint8_t> data) override;
    void remove(std::string_view key) override;

    // Tests: lets the store go (everyone else must have let it go too), runs `whileClosed` (damage done
    // between two runs), then opens it again from the current data folder, as a new process would.
    void reopenForTesting(const std::function<void()>& whileClosed = {});

private:
    void open(const std::filesystem::path& folder);

    std::shared_ptr<Storage::KeyValueStore> mmkv_;
};
