#pragma once

#include "platform/storage/KeyValueError.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Storage {

// A memory-mapped key-value store: bytes under text keys, durable across restarts. Each store is
// one file pair under its folder, named by the store id ("<id>.mdb" and "<id>.mdb-lock"), and one
// object per file in the process (opening it again gives the same object).
//
// Keys are any text from 1 byte to 1 MiB that does not begin with NUL.
//
// Every write goes through the store's one serial writer, so writes land in the order they were
// made: the asynchronous ones return at once, the synchronous ones wait for their turn. Reads are
// synchronous and see the latest write made, landed or still queued.
//
// A store that cannot be written (its folder read-only, the disk full) keeps working from memory:
// what it held is read as it was, and every write from then on is kept for the process's life and
// seen by reads, but never reaches the file. The trouble is reported (Foundation::StorageTrouble).
class KeyValueStore {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The id of the app-wide store that openDefault() opens. It begins with a dot so that removing a
    // user's files (named by the id, or the id and a dot) never takes it: only an id that itself
    // begins with a dot could match it.
    static constexpr std::string_view defaultId = ".vt-default";

    // Opens (creating when missing) the store with this id under the folder. The id must be a safe
    // file name (see isSafeFileName): "/", "..", NUL and empty ids are refused. A file that is not a
    // store, or whose pages do not hold together (see checkKeyValueFile), gives a corrupt error here,
    // before the engine reads it.
    static std::expected<std::shared_ptr<KeyValueStore>, KeyValueError> open(const std::filesystem::path& folder,
                                                                              std::string_view id);
    // As open(), but a damaged file is set aside (see setAsideDamaged) and a new, empty store made in
    // its place, so that what the app keeps there starts again from its defaults rather than failing
    // at every launch (madeAnew() tells); and a store whose folder or file cannot be written is read
    // as it is (an absent one as empty) and kept in memory from then on. A store already open in the
    // process is given as it is.
    static std::expected<std::shared_ptr<KeyValueStore>, KeyValueError> openHealing(
        const std::filesystem::path& folder, std::string_view id);
    static std::expected<std::shared_ptr<KeyValueStore>, KeyValueError> openDefault(
        const std::filesystem::path& folder) {
        return open(folder, defaultId);
    }

    ~KeyValueStore();  // lands every queued write first
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    const std::string& id() const;
    const std::filesystem::path& file() const;
    // Whether openHealing() set a damaged file aside and made this store anew.
    bool madeAnew() const;
    // Whether writes are kept in memory only (the file cannot be written).
    bool isMemoryOnly() const;

    // The bytes under the key, or no value when the key holds nothing.
    std::expected<std::optional<Bytes>, KeyValueError> get(std::string_view key) const;
    std::expected<std::vector<std::string>, KeyValueError> keys() const;

    std::expected<void, KeyValueError> set(std::string_view key, std::span<const std::uint8_t> value);
    std::expected<void, KeyValueError> remove(std::string_view key);  // removing an absent key is no error

    // Queued on the writer; a failure is logged (the key, never the value) and the store keeps what
    // it held before.
    void setAsync(std::string_view key, std::span<const std::uint8_t> value);
    void removeAsync(std::string_view key);

    // Waits until every write queued so far has landed.
    void flush();

    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Storage
