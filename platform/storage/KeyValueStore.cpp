#include "platform/storage/KeyValueStore.hpp"

#include <pthread.h>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/StorageTrouble.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/storage/DamagedFile.hpp"
#include "platform/storage/FileName.hpp"
#include "platform/storage/KeyValueFileCheck.hpp"

#include <lmdb.h>

#include <cstring>
#include <openssl/sha.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <utility>

namespace Storage {

namespace {

constexpr std::size_t initialMapSize = std::size_t{8} << 20;

struct EnvironmentCloser {
    void operator()(MDB_env* env) const { mdb_env_close(env); }
};
using EnvironmentPtr = std::unique_ptr<MDB_env, EnvironmentCloser>;

// A transaction that is aborted unless committed.
class Transaction {
public:
    Transaction() = default;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (txn_) mdb_txn_abort(txn_);
    }
    int begin(MDB_env* env, unsigned flags) { return mdb_txn_begin(env, nullptr, flags, &txn_); }
    int commit() { return mdb_txn_commit(std::exchange(txn_, nullptr)); }
    MDB_txn* get() const { return txn_; }

private:
    MDB_txn* txn_ = nullptr;
};

struct CursorCloser {
    void operator()(MDB_cursor* cursor) const { mdb_cursor_close(cursor); }
};

KeyValueError errorOf(int code, std::string_view what) {
    KeyValueError::Kind kind = KeyValueError::Kind::ioError;
    switch (code) {
        case MDB_INVALID:
        case MDB_VERSION_MISMATCH:
        case MDB_CORRUPTED:
        case MDB_PAGE_NOTFOUND: kind = KeyValueError::Kind::corrupt; break;
        case MDB_BAD_VALSIZE: kind = KeyValueError::Kind::invalidKey; break;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
        case MDB_MAP_FULL: kind = KeyValueError::Kind::full; break;
        case EACCES:
        case EPERM:
        case EROFS: kind = KeyValueError::Kind::readOnly; break;
        case ENOENT:
        case ENOTDIR:
        case EISDIR: kind = KeyValueError::Kind::cannotOpen; break;
        default: break;
    }
    return KeyValueError{kind, code, std::string(what) + ": " + mdb_strerror(code)};
}

MDB_val valueOf(std::string_view text) { return MDB_val{text.size(), const_cast<char*>(text.data())}; }

// The engine limits keys to a few hundred bytes; a longer key (an image URL, say) is stored under
// this prefix and its SHA-256, with the whole key kept at the front of the value. Keys of callers
// never begin with NUL, so the two forms cannot meet.
constexpr std::string_view longKeyPrefix{"\0long:", 6};
constexpr std::size_t longKeySize = longKeyPrefix.size() + SHA256_DIGEST_LENGTH;
constexpr std::size_t maxLongKeySize = std::size_t{1} << 20;

// A key a caller may use: 1 byte to 1 MiB, not beginning with NUL.
bool isCallerKey(std::string_view key) { return !key.empty() && key.front() != '\0' && key.size() <= maxLongKeySize; }

std::string hashedKey(std::string_view key) {
    std::string stored(longKeyPrefix);
    stored.resize(longKeySize);
    SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(),
           reinterpret_cast<unsigned char*>(stored.data() + longKeyPrefix.size()));
    return stored;
}

bool isHashedKey(const MDB_val& key) {
    return key.mv_size == longKeySize &&
           std::string_view(static_cast<const char*>(key.mv_data), longKeyPrefix.size()) == longKeyPrefix;
}

// A long key's value: the key's length (4 bytes, little-endian), the key, then the value.
KeyValueStore::Bytes longValue(std::string_view key, const KeyValueStore::Bytes& value) {
    KeyValueStore::Bytes stored(4 + key.size() + value.size());
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(key.size() >> (8 * i));
    std::copy(key.begin(), key.end(), stored.begin() + 4);
    std::copy(value.begin(), value.end(), stored.begin() + 4 + static_cast<std::ptrdiff_t>(key.size()));
    return stored;
}

// The key and the value held in a long key's value; no value when it does not parse.
std::optional<std::pair<std::string_view, std::span<const std::uint8_t>>> splitLongValue(const MDB_val& data) {
    const auto* bytes = static_cast<const std::uint8_t*>(data.mv_data);
    if (data.mv_size < 4) return std::nullopt;
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) length |= std::size_t{bytes[i]} << (8 * i);
    if (length > data.mv_size - 4) return std::nullopt;
    return std::pair(std::string_view(reinterpret_cast<const char*>(bytes + 4), length),
                     std::span<const std::uint8_t>(bytes + 4 + length, data.mv_size - 4 - length));
}

// One object per store file in the process: the engine must not open one file twice. A store is
// closed under the registry's lock, and an open of the same file waits until that close is done.
struct Registry {
    struct Entry {
        std::weak_ptr<KeyValueStore> store;
        bool open = false;
    };
    std::mutex mutex;
    std::condition_variable closed;
    std::map<std::string, Entry> entries;
};

// Never destroyed: a store released by a pool thread while the process exits must still find it.
Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

}  // namespace

struct KeyValueStore::Impl {
    using Result = std::expected<void, KeyValueError>;

    struct Operation {
        std::uint64_t sequence;
        std::string key;
        std::optional<Bytes> value;  // none removes the key
        std::shared_ptr<std::promise<Result>> waiter;
    };
    struct Pending {
        std::uint64_t sequence;
        std::optional<Bytes> value;
    };

    std::string id;
    std::filesystem::path file;
    EnvironmentPtr env;  // none for a memory-only store whose file could not be read either
    bool madeAnew = false;
    // Set on the writer (or at open): from then on writes stay in `pending` and never land.
    std::atomic<bool> memoryOnly{false};
    MDB_dbi dbi = 0;
    std::size_t maxKeySize = 511;
    // Transactions hold it shared; growing the map holds it alone.
    mutable std::shared_mutex mapLock;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::condition_variable landed;
    std::deque<Operation> queue;
    std::map<std::string, Pending, std::less<>> pending;  // the newest queued write of each key
    std::uint64_t nextSequence = 1;
    std::uint64_t landedSequence = 0;
    bool stopping = false;
    std::thread writer;

    std::expected<void, KeyValueError> checkKey(std::string_view key) const {
        if (!isCallerKey(key)) {
            return std::unexpected(
                KeyValueError{KeyValueError::Kind::invalidKey, 0, "keys hold 1 byte to 1 MiB and do not begin with NUL"});
        }
        return {};
    }

    // What the file holds under the key.
    std::expected<std::optional<Bytes>, KeyValueError> readLanded(std::string_view key) const {
        if (!env) return std::optional<Bytes>();
        const std::shared_lock shared(mapLock);
        Transaction txn;
        if (const int code = txn.begin(env.get(), MDB_RDONLY); code != 0) {
            return std::unexpected(errorOf(code, "read"));
        }
        const bool isLong = key.size() > maxKeySize;
        const std::string stored = isLong ? hashedKey(key) : std::string();
        MDB_val name = valueOf(isLong ? std::string_view(stored) : key);
        MDB_val data{};
        const int code = mdb_get(txn.get(), dbi, &name, &data);
        if (code == MDB_NOTFOUND) return std::optional<Bytes>();
        if (code != 0) return std::unexpected(errorOf(code, "read"));
        if (isLong) {
            const auto parts = splitLongValue(data);
            if (!parts || parts->first != key) return std::optional<Bytes>();
            return std::optional<Bytes>(Bytes(parts->second.begin(), parts->second.end()));
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data.mv_data);
        return std::optional<Bytes>(Bytes(bytes, bytes + data.mv_size));
    }

    // Whether reads give the value already; the queue's lock is held, so that no write lands between
    // the queued ones and the file.
    bool holds(std::string_view key, const std::optional<Bytes>& value) const {
        if (const auto found = pending.find(key); found != pending.end()) return found->second.value == value;
        const auto landed = readLanded(key);
        return landed && *landed == value;
    }

    // A write that changes nothing is not queued: neither the writer nor the disk is woken for it. The
    // writer starts with the first write that changes something.
    std::shared_ptr<std::promise<Result>> enqueue(std::string_view key, std::optional<Bytes> value, bool wait) {
        auto waiter = wait ? std::make_shared<std::promise<Result>>() : nullptr;
        {
            const std::lock_guard lock(queueMutex);
            if (holds(key, value)) {
                if (waiter) waiter->set_value(Result());
                return waiter;
            }
            if (!writer.joinable()) {
                writer = std::thread([this] {
                    ::pthread_setname_np(::pthread_self(), "vt-kv-writer");
                    run();
                });
            }
            const std::uint64_t sequence = nextSequence++;
            pending.insert_or_assign(std::string(key), Pending{sequence, value});
            queue.push_back(Operation{sequence, std::string(key), std::move(value), waiter});
        }
        queueChanged.notify_one();
        return waiter;
    }

    void run() {
        std::unique_lock lock(queueMutex);
        for (;;) {
            queueChanged.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) return;
            std::deque<Operation> batch;
            batch.swap(queue);
            lock.unlock();
            Result result = memoryOnly ? Result() : commit(batch);
            if (!result && keptInMemoryAfter(result.error())) result = {};
            lock.lock();
            // A memory-only store keeps its writes as the values reads see.
            for (const auto& operation : batch) {
                if (memoryOnly) break;
                const auto found = pending.find(operation.key);
                if (found != pending.end() && found->second.sequence == operation.sequence) pending.erase(found);
            }
            landedSequence = batch.back().sequence;
            lock.unlock();
            landed.notify_all();
            for (const auto& operation : batch) {
                if (operation.waiter) {
                    operation.waiter->set_value(result);
                } else if (!result) {
                    Foundation::log(Foundation::LogLevel::warning, "key-value write of \"" + operation.key +
                                                                       "\" in store " + id +
                                                                       " failed: " + result.error().description());
                }
            }
            lock.lock();
        }
    }

    // A write the disk or the folder refused: the store goes on from memory, and says so once.
    bool keptInMemoryAfter(const KeyValueError& error) {
        const bool full = error.kind == KeyValueError::Kind::full;
        if (!full && error.kind != KeyValueError::Kind::readOnly) return false;
        memoryOnly = true;
        Foundation::log(Foundation::LogLevel::warning, "the key-value store " + id + " cannot be written (" +
                                                           error.description() +
                                                           "); its changes are kept in memory only");
        Foundation::reportStorageTrouble(full ? Foundation::StorageTrouble::full : Foundation::StorageTrouble::readOnly,
                                         file.filename().string());
        return true;
    }

    // Lands one batch in one transaction, growing the map when it is full.
    Result commit(const std::deque<Operation>& batch) {
        for (;;) {
            int code = 0;
            {
                const std::shared_lock shared(mapLock);
                Transaction txn;
                code = txn.begin(env.get(), 0);
                // A batch that changes nothing is not committed: a commit waits for the disk.
                bool changed = false;
                for (auto it = batch.begin(); code == 0 && it != batch.end(); ++it) {
                    const bool isLong = it->key.size() > maxKeySize;
                    const std::string stored = isLong ? hashedKey(it->key) : std::string();
                    MDB_val key = valueOf(isLong ? std::string_view(stored) : std::string_view(it->key));
                    if (it->value) {
                        const Bytes wrapped = isLong ? longValue(it->key, *it->value) : Bytes();
                        const Bytes& value = isLong ? wrapped : *it->value;
                        MDB_val held{};
                        if (mdb_get(txn.get(), dbi, &key, &held) == 0 && held.mv_size == value.size() &&
                            (value.empty() || std::memcmp(held.mv_data, value.data(), value.size()) == 0))
                            continue;
                        MDB_val data{value.size(), const_cast<std::uint8_t*>(value.data())};
                        code = mdb_put(txn.get(), dbi, &key, &data, 0);
                    } else {
                        code = mdb_del(txn.get(), dbi, &key, nullptr);
                        if (code == MDB_NOTFOUND) {
                            code = 0;
                            continue;
                        }
                    }
                    changed = true;
                }
                if (code == 0 && !changed) return {};
                if (code == 0) code = txn.commit();
                if (code == 0) return {};
            }
            if (code != MDB_MAP_FULL) return std::unexpected(errorOf(code, "write"));
            const std::unique_lock exclusive(mapLock);
            MDB_envinfo info{};
            mdb_env_info(env.get(), &info);
            if (const int grown = mdb_env_set_mapsize(env.get(), info.me_mapsize * 2); grown != 0) {
                return std::unexpected(errorOf(grown, "grow"));
            }
        }
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() {
    {
        const std::lock_guard lock(impl_->queueMutex);
        impl_->stopping = true;
    }
    impl_->queueChanged.notify_one();
    if (impl_->writer.joinable()) impl_->writer.join();
    auto& stores = registry();
    {
        const std::lock_guard lock(stores.mutex);
        const std::string name = impl_->file.string();
        impl_.reset();  // closes the file
        stores.entries.erase(name);
    }
    stores.closed.notify_all();
}

namespace {

// Opens the store's file and checks it; the registry's lock is held.
std::expected<std::unique_ptr<KeyValueStore::Impl>, KeyValueError> openFile(std::string_view id,
                                                                            const std::filesystem::path& file) {
    if (auto head = checkKeyValueFileHead(file); !head) {
        return std::unexpected(KeyValueError{KeyValueError::Kind::corrupt, MDB_CORRUPTED, "open: " + head.error()});
    }
    auto impl = std::make_unique<KeyValueStore::Impl>();
    impl->id = std::string(id);
    impl->file = file;
    MDB_env* raw = nullptr;
    if (const int code = mdb_env_create(&raw); code != 0) return std::unexpected(errorOf(code, "create"));
    impl->env.reset(raw);
    mdb_env_set_mapsize(raw, initialMapSize);
    if (const int code = mdb_env_open(raw, file.c_str(), MDB_NOSUBDIR | MDB_NOTLS, 0600); code != 0) {
        return std::unexpected(errorOf(code, "open"));
    }
    int staleReaders = 0;
    mdb_reader_check(raw, &staleReaders);  // frees slots left by a process that died mid-read
    {
        Transaction txn;
        if (const int code = txn.begin(raw, MDB_RDONLY); code != 0) return std::unexpected(errorOf(code, "check"));
        if (auto checked = checkKeyValueFile(raw, txn.get()); !checked) {
            return std::unexpected(
                KeyValueError{KeyValueError::Kind::corrupt, MDB_CORRUPTED, "check: " + checked.error()});
        }
    }
    impl->maxKeySize = static_cast<std::size_t>(mdb_env_get_maxkeysize(raw));
    {
        Transaction txn;
        int code = txn.begin(raw, 0);
        if (code == 0) code = mdb_dbi_open(txn.get(), nullptr, 0, &impl->dbi);
        if (code == 0) code = txn.commit();
        if (code != 0) return std::unexpected(errorOf(code, "open"));
    }
    return impl;
}

// A store whose folder or file cannot be written: its file read as it is (without the lock file, which
// cannot be made either, so this process must be its only user), or nothing when even that fails.
// Writes stay in memory.
std::unique_ptr<KeyValueStore::Impl> openFileReadOnly(std::string_view id, const std::filesystem::path& file) {
    auto impl = std::make_unique<KeyValueStore::Impl>();
    impl->id = std::string(id);
    impl->file = file;
    impl->memoryOnly = true;
    MDB_env* raw = nullptr;
    if (mdb_env_create(&raw) != 0) return impl;
    EnvironmentPtr env(raw);
    mdb_env_set_mapsize(raw, initialMapSize);
    if (mdb_env_open(raw, file.c_str(), MDB_NOSUBDIR | MDB_NOTLS | MDB_RDONLY | MDB_NOLOCK, 0600) != 0) return impl;
    Transaction txn;
    if (txn.begin(raw, MDB_RDONLY) != 0 || !checkKeyValueFile(raw, txn.get())) return impl;
    if (mdb_dbi_open(txn.get(), nullptr, 0, &impl->dbi) != 0 || txn.commit() != 0) return impl;
    impl->maxKeySize = static_cast<std::size_t>(mdb_env_get_maxkeysize(raw));
    impl->env = std::move(env);
    return impl;
}

// A damaged file is set aside and a new one made in its place; one that cannot be written is read as
// it is and kept in memory.
std::expected<std::unique_ptr<KeyValueStore::Impl>, KeyValueError> openFileHealing(std::string_view id,
                                                                                   const std::filesystem::path& file) {
    auto opened = openFile(id, file);
    if (!opened && opened.error().kind == KeyValueError::Kind::readOnly) {
        Foundation::log(Foundation::LogLevel::warning,
                        "the key-value store " + std::string(id) + " cannot be written (" +
                            opened.error().description() +
                            "); it is read as it is and its changes are kept in memory only");
        Foundation::reportStorageTrouble(Foundation::StorageTrouble::readOnly, file.filename().string());
        return openFileReadOnly(id, file);
    }
    if (opened || opened.error().kind != KeyValueError::Kind::corrupt) return opened;
    const KeyValueError damage = std::move(opened.error());
    static constexpr std::string_view derived[] = {"-lock"};
    auto aside = setAsideDamaged(file, {}, derived);
    if (!aside) {
        Foundation::log(Foundation::LogLevel::error, "the damaged key-value store " + std::string(id) +
                                                         " could not be set aside (" + aside.error().message() +
                                                         "): " + damage.description());
        return std::unexpected(damage);
    }
    const std::string kept = *aside ? "kept as " + (*aside)->filename().string()
                                    : std::string("removed (its name leaves no room for a kept copy)");
    Foundation::log(Foundation::LogLevel::warning,
                    "the key-value store " + std::string(id) + " was damaged (" + damage.description() +
                        "); " + kept + " and made anew");
    auto made = openFile(id, file);
    if (made) (*made)->madeAnew = true;
    return made;
}

std::expected<std::shared_ptr<KeyValueStore>, KeyValueError> openStore(const std::filesystem::path& folder,
                                                                       std::string_view id, bool healing) {
    if (!isSafeFileName(id)) {
        return std::unexpected(KeyValueError{KeyValueError::Kind::invalidId, 0, "not a safe file name"});
    }
    // The stores hold the sign-in (sealed) among the settings: a folder made for them is their user's alone.
    std::error_code ec = Foundation::PrivateFiles::makeFolder(folder);
    // A folder that cannot be made where nothing can be written still gives a healing open its store,
    // in memory.
    const bool unwritable = ec && Foundation::storageTroubleOf(ec) == Foundation::StorageTrouble::readOnly;
    if (ec && !(healing && unwritable))
        return std::unexpected(KeyValueError{KeyValueError::Kind::cannotOpen, ec.value(), ec.message()});
    const auto file = std::filesystem::weakly_canonical(folder, ec) / (std::string(id) + ".mdb");
    if (ec) return std::unexpected(KeyValueError{KeyValueError::Kind::cannotOpen, ec.value(), ec.message()});

    auto& stores = registry();
    std::unique_lock lock(stores.mutex);
    const std::string name = file.string();
    stores.closed.wait(lock, [&] {
        const auto& entry = stores.entries[name];
        return !entry.open || !entry.store.expired();
    });
    auto& slot = stores.entries[name];
    if (auto existing = slot.store.lock()) return existing;

    auto impl = VT_TRY(healing ? openFileHealing(id, file) : openFile(id, file));
    auto store = std::make_shared<KeyValueStore>(std::move(impl));
    slot = Registry::Entry{store, true};
    return store;
}

}  // namespace

std::expected<std::shared_ptr<KeyValueStore>, KeyValueError> KeyValueStore::open(const std::filesystem::path& folder,
                                                                                 std::string_view id) {
    return openStore(folder, id, false);
}

std::expected<std::shared_ptr<KeyValueStore>, KeyValueError> KeyValueStore::openHealing(
    const std::filesystem::path& folder, std::string_view id) {
    return openStore(folder, id, true);
}

const std::string& KeyValueStore::id() const { return impl_->id; }
const std::filesystem::path& KeyValueStore::file() const { return impl_->file; }
bool KeyValueStore::madeAnew() const { return impl_->madeAnew; }
bool KeyValueStore::isMemoryOnly() const { return impl_->memoryOnly; }

std::expected<std::optional<KeyValueStore::Bytes>, KeyValueError> KeyValueStore::get(std::string_view key) const {
    VT_TRY(impl_->checkKey(key));
    {
        const std::lock_guard lock(impl_->queueMutex);
        if (const auto found = impl_->pending.find(key); found != impl_->pending.end()) return found->second.value;
    }
    return impl_->readLanded(key);
}

std::expected<std::vector<std::string>, KeyValueError> KeyValueStore::keys() const {
    std::map<std::string, Impl::Pending, std::less<>> queued;
    {
        const std::lock_guard lock(impl_->queueMutex);
        queued = impl_->pending;
    }
    std::set<std::string> names;
    if (impl_->env) {
        const std::shared_lock shared(impl_->mapLock);
        Transaction txn;
        int code = txn.begin(impl_->env.get(), MDB_RDONLY);
        MDB_cursor* raw = nullptr;
        if (code == 0) code = mdb_cursor_open(txn.get(), impl_->dbi, &raw);
        if (code != 0) return std::unexpected(errorOf(code, "list"));
        const std::unique_ptr<MDB_cursor, CursorCloser> cursor(raw);
        MDB_val key{};
        MDB_val data{};
        for (code = mdb_cursor_get(raw, &key, &data, MDB_FIRST); code == 0;
             code = mdb_cursor_get(raw, &key, &data, MDB_NEXT)) {
            // A damaged file may hold a name no caller can write (empty, or beginning with NUL), which
            // no call could read or remove: it is not listed.
            if (!isHashedKey(key)) {
                const std::string_view name(static_cast<const char*>(key.mv_data), key.mv_size);
                if (isCallerKey(name)) names.emplace(name);
            } else if (const auto parts = splitLongValue(data); parts && isCallerKey(parts->first)) {
                names.emplace(parts->first);
            }
        }
        if (code != MDB_NOTFOUND) return std::unexpected(errorOf(code, "list"));
    }
    for (const auto& [name, write] : queued) {
        if (write.value) {
            names.insert(name);
        } else {
            names.erase(name);
        }
    }
    return std::vector<std::string>(names.begin(), names.end());
}

std::expected<void, KeyValueError> KeyValueStore::set(std::string_view key, std::span<const std::uint8_t> value) {
    if (auto valid = impl_->checkKey(key); !valid) return valid;
    return impl_->enqueue(key, Bytes(value.begin(), value.end()), true)->get_future().get();
}

std::expected<void, KeyValueError> KeyValueStore::remove(std::string_view key) {
    if (auto valid = impl_->checkKey(key); !valid) return valid;
    return impl_->enqueue(key, std::nullopt, true)->get_future().get();
}

void KeyValueStore::setAsync(std::string_view key, std::span<const std::uint8_t> value) {
    if (auto valid = impl_->checkKey(key); !valid) {
        Foundation::log(Foundation::LogLevel::warning, "key-value write refused: " + valid.error().description());
        return;
    }
    impl_->enqueue(key, Bytes(value.begin(), value.end()), false);
}

void KeyValueStore::removeAsync(std::string_view key) {
    if (auto valid = impl_->checkKey(key); !valid) {
        Foundation::log(Foundation::LogLevel::warning, "key-value removal refused: " + valid.error().description());
        return;
    }
    impl_->enqueue(key, std::nullopt, false);
}

void KeyValueStore::flush() {
    std::unique_lock lock(impl_->queueMutex);
    const std::uint64_t target = impl_->nextSequence - 1;
    impl_->landed.wait(lock, [&] { return impl_->landedSequence >= target; });
}

}  // namespace Storage
