/*
 * Opens one user's key-value store and binds each setting to its key. All wrappers share the one
 * store pointer, which is null when opening failed.
 */
#include "src/storage/SingleUserKV.hpp"

#include "platform/foundation/Log.hpp"

namespace {

std::shared_ptr<Storage::KeyValueStore> openUserStore(std::string_view userId, const std::filesystem::path& folder) {
    const auto stem = LocalFiles::userFileStem(userId);
    if (!stem) {
        Foundation::log(Foundation::LogLevel::warning, "no key-value store for a user id that cannot name a file");
        return nullptr;
    }
    auto store = Storage::KeyValueStore::openHealing(folder, *stem);
    if (!store) return nullptr;
    return std::move(*store);
}

}  // namespace

// kv_ is declared before the wrappers in the class and so is initialised first; moving it below
// them would hand them an unset pointer.
SingleUserKV::SingleUserKV(std::string_view userId, bool& isFresh, const std::filesystem::path& folder)
    : kv_(openUserStore(userId, folder)),
      currentSessionId(kv_, "currentSessionId", std::nullopt),
      ruminexSelected(kv_, "ruminexSelected", false),
      searchSelected(kv_, "searchSelected", false),
      pinnedSessionsCollapsed(kv_, "pinnedSessionsCollapsed", false),
      modelConfig(kv_, "modelConfig", {}),
      inputMode(kv_, "inputMode", std::nullopt),
      inputConfig(kv_, "inputConfig", std::nullopt),
      audioInputLanguageList(kv_, "audioInputLanguageList", std::nullopt),
      audioInputPreferredLanguageId(kv_, "audioInputPreferredLanguageId", std::nullopt) {
    if (!kv_) return;
    const auto keys = kv_->keys();
    // isFresh is only ever raised, so the caller must initialise it; a failed open or key listing
    // leaves it untouched.
    if (keys && keys->empty()) isFresh = true;
}
