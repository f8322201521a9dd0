#include "src/storage/AppMMKVEngine.hpp"

#include "platform/foundation/Log.hpp"
#include "src/storage/LocalFiles.hpp"

AppMMKVEngine& AppMMKVEngine::shared() {
    static AppMMKVEngine engine(LocalFiles::keyValueDirectory());
    return engine;
}

AppMMKVEngine::AppMMKVEngine(const std::filesystem::path& folder) {
    auto store = Storage::KeyValueStore::openHealing(folder, Storage::KeyValueStore::defaultId);
    if (!store) {
        Foundation::log(Foundation::LogLevel::error,
                        "the app-wide key-value store could not be opened: " + store.error().description());
        return;
    }
    mmkv_ = std::move(*store);
}

std::optional<PersistEngine::Bytes> AppMMKVEngine::data(std::string_view key) const {
    if (!mmkv_) return std::nullopt;
    auto found = mmkv_->get(key);
    if (!found) return std::nullopt;
    return std::move(*found);
}

void AppMMKVEngine::set(std::string_view key, std::span<const std::uint8_t> data) {
    if (mmkv_) mmkv_->setAsync(key, data);
}

void AppMMKVEngine::remove(std::string_view key) {
    if (mmkv_) mmkv_->removeAsync(key);
}
