// Store files as a launch finds them on disk, whatever happened to them: a key-value store's file and
// the keychain's file of one service.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/storage/Keychain.hpp"

#include <filesystem>

namespace OutsideInputChecks {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Opened as the app opens its stores (a damaged file is set aside and the store made anew), every key
// reads, and a value written lands, outlives the store's closing and reads back when it opens again.
std::string keyValueFileFinding(std::string_view bytes) {
    const Foundation::LogCapture quiet;
    const auto folder = freshFolder("kv-file");
    writeFile(folder / "u-1.mdb", bytes);
    {
        const auto store = Storage::KeyValueStore::openHealing(folder, "u-1");
        if (!store) return "a store file could not be opened or made anew: " + store.error().description();
        const auto keys = (*store)->keys();
        if (!keys) return "the keys of an opened store do not read: " + keys.error().description();
        for (const auto& key : *keys) {
            if (!(*store)->get(key)) return "a listed key of an opened store does not read";
        }
        if (!(*store)->set("written", bytesOf("value"))) return "an opened store takes no write";
    }
    const auto again = Storage::KeyValueStore::open(folder, "u-1");
    if (!again) return "a store written once does not open again: " + again.error().description();
    const auto value = (*again)->get("written");
    if (!value || !*value || std::string((*value)->begin(), (*value)->end()) != "value")
        return "a value written to an opened store is lost";
    return {};
}

// The service's file as it was found: a corrupt one is reported and left untouched, a readable one
// takes a new item and keeps its others.
std::string keychainFileFinding(std::string_view bytes) {
    const Foundation::LogCapture quiet;
    const auto folder = freshFolder("keychain-file");
    Storage::Keychain keychain(folder);
    const auto file = keychain.fileForService("com.vantorel.chat");
    writeFile(file, bytes);
    const auto before = keychain.find("com.vantorel.chat", "tokenProtectionKey");
    if (!before && before.error() == Storage::KeychainError::corruptFile) {
        const auto added = keychain.add("com.vantorel.chat", "other", bytesOf("x"));
        if (added || added.error() != Storage::KeychainError::corruptFile)
            return "a corrupt keychain file took a new item";
        if (readFile(file) != bytes) return "a corrupt keychain file was changed";
        return {};
    }
    if (!before && before.error() != Storage::KeychainError::itemNotFound)
        return std::string("a keychain file fails to read: ") + std::string(Storage::describe(before.error()));
    const auto added = keychain.add("com.vantorel.chat", "fuzz-added", bytesOf(std::string_view("\x00\xff new", 6)));
    if (!added && added.error() != Storage::KeychainError::duplicateItem)
        return std::string("a readable keychain file takes no item: ") + std::string(Storage::describe(added.error()));
    if (!keychain.update("com.vantorel.chat", "fuzz-added", bytesOf(std::string_view("\x00\xff new", 6))))
        return "an item of a readable keychain file cannot be changed";
    const auto found = keychain.find("com.vantorel.chat", "fuzz-added");
    if (!found || *found != std::vector<std::uint8_t>{0x00, 0xff, ' ', 'n', 'e', 'w'})
        return "an item written to a keychain file reads back changed";
    const auto after = keychain.find("com.vantorel.chat", "tokenProtectionKey");
    if (after.has_value() != before.has_value() || (before && *after != *before))
        return "a keychain item changed when another one was written";
    return {};
}

}  // namespace

std::string storeFileFinding(std::string_view input) {
    if (input.empty()) return {};
    const auto rest = input.substr(1);
    return static_cast<unsigned char>(input[0]) % 2 == 0 ? keyValueFileFinding(rest) : keychainFileFinding(rest);
}

}  // namespace OutsideInputChecks
