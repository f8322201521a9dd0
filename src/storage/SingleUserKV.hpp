#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JSONValue.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/MMKVWrapper.hpp"

// One signed-in user's key-value store, opened by the user id, with the values kept there.
//
// The model catalogue, the input mode, the voice-input configuration and the language list belong to
// the account context; until their types exist here they are held as the JSON values stored under
// their keys ("modelConfig" an array, the others a value or null). A typed MMKVWrapper over `kv` and
// the same key reads and writes the same data.
class SingleUserKV {
public:
    // Opens the store named by the user id in the key-value folder. `isFresh` becomes true when the
    // store opened and holds no key at all (also when it was damaged, set aside and made anew). A
    // store that fails to open (or an id that cannot name a file) leaves every value at its default
    // and drops the writes.
    SingleUserKV(std::string_view userId, bool& isFresh,
                 const std::filesystem::path& folder = LocalFiles::keyValueDirectory());

    const std::shared_ptr<Storage::KeyValueStore>& kv() const { return kv_; }

private:
    std::shared_ptr<Storage::KeyValueStore> kv_;

public:
    MMKVWrapper<std::optional<std::string>> currentSessionId;
    MMKVWrapper<bool> ruminexSelected;
    MMKVWrapper<bool> searchSelected;
    MMKVWrapper<bool> pinnedSessionsCollapsed;
    MMKVWrapper<std::vector<Foundation::JSONValue>> modelConfig;
    MMKVWrapper<std::optional<Foundation::JSONValue>> inputMode;
    MMKVWrapper<std::optional<Foundation::JSONValue>> inputConfig;
    MMKVWrapper<std::optional<Foundation::JSONValue>> audioInputLanguageList;
    MMKVWrapper<std::optional<std::string>> audioInputPreferredLanguageId;
};
