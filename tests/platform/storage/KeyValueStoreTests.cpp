/*
 * Drives a key-value store kept in an LMDB file through blocking and queued writes, bad ids and
 * keys, and damaged files. set and remove report their result, while setAsync and removeAsync
 * leave the change to a writer thread; reads already show queued changes, and flush or closing
 * brings them to the file. Some tests look past the store, at the file through LMDB or at the
 * process's threads, because its answers cannot show whether a commit or a thread took place.
 * Opening an id that is still open gives the same object, so a test of durability must release the
 * store before it reopens it.
 */
#include "platform/storage/KeyValueStore.hpp"

#include "platform/foundation/Log.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <lmdb.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace KeyValueStoreTests {

namespace {

using Storage::KeyValueError;
using Storage::KeyValueStore;
using Bytes = KeyValueStore::Bytes;

// Copies the range as it is, without adding a closing NUL.
Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::shared_ptr<KeyValueStore> openStore(const std::filesystem::path& folder, std::string_view id) {
    auto store = KeyValueStore::open(folder, id);
    EXPECT_TRUE(store) << store.error().description();
    // Null comes back after the failure is recorded, so a test that cannot go on has to check the
    // pointer itself.
    return store ? *store : nullptr;
}

TEST(KeyValueStore, GetSetRemoveAndListKeys) {
    TemporaryFolder folder;
    auto store = openStore(folder.path(), "user-1");
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->keys()->empty());
    EXPECT_FALSE(store->get("missing").value().has_value());

    const Bytes binary{0, 1, 0, 255};
    ASSERT_TRUE(store->set("binary", binary));
    ASSERT_TRUE(store->set("empty", Bytes{}));
    ASSERT_TRUE(store->set("text", bytes("\"dark\"")));
    ASSERT_TRUE(store->set("text", bytes("\"light\"")));
    EXPECT_EQ(store->get("binary").value(), binary);
    EXPECT_EQ(store->get("empty").value(), Bytes{});  // present, unlike a missing key
    EXPECT_EQ(store->get("text").value(), bytes("\"light\""));
    EXPECT_EQ(store->keys().value(), (std::vector<std::string>{"binary", "empty", "text"}));

    ASSERT_TRUE(store->remove("binary"));
    // Removing a key that was never set succeeds.
    ASSERT_TRUE(store->remove("never-set"));
    EXPECT_FALSE(store->get("binary").value().has_value());
    EXPECT_EQ(store->keys().value(), (std::vector<std::string>{"empty", "text"}));

    // An empty key, one that begins with NUL and one of 1,048,577 bytes, a single byte over 1 MiB,
    // are refused for reading as well as for writing.
    for (const auto& key : {std::string(), std::string("\0lead", 5), std::string((1 << 20) + 1, 'k')}) {
        EXPECT_EQ(store->set(key, binary).error().kind, KeyValueError::Kind::invalidKey);
        EXPECT_EQ(store->get(key).error().kind, KeyValueError::Kind::invalidKey);
    }
}

TEST(KeyValueStore, ValuesSurviveClosingAndReopeningIncludingQueuedWrites) {
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path(), "durable");
        ASSERT_TRUE(store->set("sync", bytes("1")));
        // All 50 writes go to one key, so only the order decides what remains: 49, the last. The
        // removal queued after them must also take effect on the value written by the blocking
        // set.
        for (int i = 0; i < 50; ++i) store->setAsync("async", bytes(std::to_string(i)));
        store->removeAsync("sync");
        store->setAsync("last", bytes("x"));
    }  // closing lands what was queued
    auto reopened = openStore(folder.path(), "durable");
    EXPECT_EQ(reopened->get("async").value(), bytes("49"));
    EXPECT_FALSE(reopened->get("sync").value().has_value());
    EXPECT_EQ(reopened->keys().value(), (std::vector<std::string>{"async", "last"}));
}

// The number of the file's last committed transaction, read apart from the store.
std::size_t lastTransaction(const std::filesystem::path& file) {
    MDB_env* env = nullptr;
    // Each failure in here leads to 0, which the caller rules out before it compares numbers.
    if (mdb_env_create(&env) != 0) return 0;
    MDB_envinfo info{};
    // The store has this file open in the same process. Read-only and without the lock file, the
    // second environment stays out of the way of the store's own locks; MDB_NOSUBDIR says that the
    // path is the file and not a folder.
    if (mdb_env_open(env, file.c_str(), MDB_NOSUBDIR | MDB_RDONLY | MDB_NOLOCK, 0600) == 0)
        mdb_env_info(env, &info);
    // A handle made by mdb_env_create has to be closed even when opening it failed.
    mdb_env_close(env);
    return info.me_last_txnid;
}

// A write that changes nothing (the value the key holds, the removal of a key that is not there)
// commits nothing: a launch sets many values to what they already are, and a commit waits for the disk.
TEST(KeyValueStore, AWriteThatChangesNothingCommitsNothing) {
    TemporaryFolder folder;
    auto store = openStore(folder.path(), "unchanged");
    ASSERT_TRUE(store->set("a", bytes("1")));
    // Longer than the 511 bytes LMDB allows for a key by default, so the check for unchanged
    // values is tested for long keys too.
    const std::string longKey(1000, 'k');
    ASSERT_TRUE(store->set(longKey, bytes("long")));
    const auto before = lastTransaction(store->file());
    ASSERT_GT(before, 0u);
    ASSERT_TRUE(store->set("a", bytes("1")));
    ASSERT_TRUE(store->set(longKey, bytes("long")));
    ASSERT_TRUE(store->remove("never-set"));
    store->setAsync("a", bytes("1"));
    // Waits for the queue, so that a commit made by the asynchronous write would be counted below.
    store->flush();
    EXPECT_EQ(lastTransaction(store->file()), before);
    struct Row {
        std::string key;
        std::optional<std::string> value;  // none: removed
    };
    // Each step differs from what is held at that moment: a goes from 1 to 2, then to an empty
    // value, and at the end is removed. An empty value is thus a change of its own and not a
    // removal. Reordering the steps could turn one into a write that changes nothing.
    const Row changes[] = {{"a", "2"}, {"a", ""}, {longKey, "longer"}, {"b", "1"}, {"a", std::nullopt}};
    for (const auto& [key, value] : changes) {
        const auto last = lastTransaction(store->file());
        ASSERT_TRUE(value ? store->set(key, bytes(*value)) : store->remove(key));
        // Exactly one commit for each change; the key is shortened so that the long one does not
        // flood the message.
        EXPECT_EQ(lastTransaction(store->file()), last + 1) << key.substr(0, 8);
        EXPECT_EQ(store->get(key).value(), value ? std::optional(bytes(*value)) : std::nullopt);
    }
}

// Counts this process's threads by name, which Linux lists under /proc/self/task. The kernel keeps
// 15 characters of a thread name, so the 12 compared here are not cut.
int writerThreads() {
    int writers = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "vt-kv-writer") ++writers;
    }
    return writers;
}

// A write of what the store holds is not queued: a store written nothing new starts no writer.
TEST(KeyValueStore, AStoreWrittenNothingNewStartsNoWriter) {
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path(), "held");
        ASSERT_TRUE(store->set("a", bytes("1")));
    }
    // The count covers the whole process, so a writer left over from an earlier store would spoil
    // the checks below.
    ASSERT_EQ(writerThreads(), 0);
    auto store = openStore(folder.path(), "held");
    ASSERT_TRUE(store->set("a", bytes("1")));
    store->setAsync("a", bytes("1"));
    ASSERT_TRUE(store->remove("never-set"));
    store->removeAsync("never-set");
    store->flush();
    EXPECT_EQ(writerThreads(), 0);
    // 2 differs from the file, so it is queued and starts the writer. The 1 that follows equals
    // the value in the file but not the queued one; compared with the file alone it would be
    // skipped, and 2 would remain.
    store->setAsync("a", bytes("2"));
    store->setAsync("a", bytes("1"));  // changes the queued value back
    store->flush();
    EXPECT_EQ(writerThreads(), 1);
    EXPECT_EQ(store->get("a").value(), bytes("1"));
}

TEST(KeyValueStore, OneObjectPerStoreAndStoresAreSeparateFilesNamedById) {
    TemporaryFolder folder;
    auto first = openStore(folder.path(), "12");
    auto again = openStore(folder.path(), "12");
    // 123 begins with 12, so stores told apart by a prefix of the id would mix here.
    auto other = openStore(folder.path(), "123");
    auto fallback = KeyValueStore::openDefault(folder.path());
    ASSERT_TRUE(first && other && fallback);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), other.get());

    ASSERT_TRUE(first->set("k", bytes("twelve")));
    ASSERT_TRUE(other->set("k", bytes("one-two-three")));
    EXPECT_EQ(again->get("k").value(), bytes("twelve"));
    EXPECT_FALSE((*fallback)->get("k").value().has_value());
    // The store reports a resolved path, so the folder is resolved too, in case it is reached
    // through a symbolic link.
    EXPECT_EQ(first->file(), std::filesystem::weakly_canonical(folder.path()) / "12.mdb");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const auto name = entry.path().filename().string();
        // The dot after the id allows for companion files of a store while keeping 12. from
        // matching 123.mdb.
        EXPECT_TRUE(name.starts_with("12.") || name.starts_with("123.") ||
                    name.starts_with(std::string(KeyValueStore::defaultId) + "."))
            << name;
    }
}

TEST(KeyValueStore, IdsThatWouldLeaveTheFolderAreRefused) {
    TemporaryFolder folder;
    // One level down, so that ../outside would land in the temporary folder, where the check after
    // the loop looks for it.
    const auto inner = folder.path() / "stores";
    using namespace std::string_view_literals;
    for (const auto id : {""sv, "."sv, ".."sv, "../outside"sv, "a/b"sv, "/tmp/abs"sv, "a\0b"sv}) {
        auto store = KeyValueStore::open(inner, id);
        ASSERT_FALSE(store) << id;
        EXPECT_EQ(store.error().kind, KeyValueError::Kind::invalidId) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "outside.mdb"));
    for (const auto id : {"a b"sv, ".hidden"sv, "..x"sv, "id;with'quotes\""sv}) {
        auto store = KeyValueStore::open(inner, id);
        ASSERT_TRUE(store) << id;
        EXPECT_EQ((*store)->file().parent_path(), std::filesystem::weakly_canonical(inner)) << id;
    }
}

TEST(KeyValueStore, WritesLandInTheOrderMadeAndReadsSeeTheLatest) {
    TemporaryFolder folder;
    auto store = openStore(folder.path(), "ordered");
    for (int i = 0; i < 2000; ++i) {
        store->setAsync("counter", bytes(std::to_string(i)));
        if (i % 3 == 0) store->setAsync("other", bytes(std::to_string(i)));
        // Read without a flush, so the newest queued value must win over whatever has reached the
        // file so far.
        ASSERT_EQ(store->get("counter").value(), bytes(std::to_string(i)));
    }
    ASSERT_TRUE(store->set("counter", bytes("sync")));  // waits behind the queued ones
    EXPECT_EQ(store->get("counter").value(), bytes("sync"));
    store->setAsync("counter", bytes("after"));
    store->removeAsync("other");
    // The removal of other is still allowed to be in the queue, yet the list must already leave it
    // out.
    EXPECT_EQ(store->keys().value(), (std::vector<std::string>{"counter"}));
    store->flush();
    // Drops the only reference; otherwise the next open would return this same object and prove
    // nothing about the file.
    store.reset();
    auto reopened = openStore(folder.path(), "ordered");
    EXPECT_EQ(reopened->get("counter").value(), bytes("after"));
    EXPECT_FALSE(reopened->get("other").value().has_value());
}

TEST(KeyValueStore, ConcurrentWritersEachKeepTheirOwnOrder) {
    TemporaryFolder folder;
    auto store = openStore(folder.path(), "threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            const std::string key = "key" + std::to_string(t);
            for (int i = 0; i <= 300; ++i) {
                // Odd numbers are queued and even ones block, so each blocking write has to wait
                // behind the queued one before it. The loop includes 300, an even number, which
                // must be the final value.
                if (i % 2) {
                    store->setAsync(key, bytes(std::to_string(i)));
                } else {
                    ASSERT_TRUE(store->set(key, bytes(std::to_string(i))));
                }
                // Each thread has a key of its own, so the exact value can be expected while the
                // others write.
                ASSERT_EQ(store->get(key).value(), bytes(std::to_string(i)));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    store->flush();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(store->get("key" + std::to_string(t)).value(), bytes("300"));
}

TEST(KeyValueStore, GrowsPastItsFirstMapSize) {
    TemporaryFolder folder;
    auto store = openStore(folder.path(), "big");
    const Bytes megabyte(1 << 20, 7);
    // Writes 24 MiB in all. LMDB refuses writes once its memory map is full, so the store has to
    // enlarge the map along the way without losing what it holds.
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(store->set("blob" + std::to_string(i), megabyte)) << i;
    EXPECT_EQ(store->keys()->size(), 24u);
    EXPECT_EQ(store->get("blob23").value(), megabyte);
}

TEST(KeyValueStore, AForeignFileIsAnErrorAndIsKept) {
    TemporaryFolder folder;
    const std::string garbage(16384, 'g');
    std::ofstream(folder.path() / "broken.mdb", std::ios::binary) << garbage;
    auto store = KeyValueStore::open(folder.path(), "broken");
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().kind, KeyValueError::Kind::corrupt) << store.error().description();
    // The unchanged size shows that the file was not replaced by a fresh store.
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "broken.mdb"), garbage.size());

    // A plain file stands where the folder should be, so no store can be created beneath it.
    std::ofstream(folder.path() / "file-not-folder") << "x";
    auto underFile = KeyValueStore::open(folder.path() / "file-not-folder", "x");
    ASSERT_FALSE(underFile);
    EXPECT_EQ(underFile.error().kind, KeyValueError::Kind::cannotOpen);
}

TEST(KeyValueStore, KeysLongerThanTheEngineAllowsWorkLikeAnyOther) {
    TemporaryFolder folder;
    const std::string base = "etag-cache-key-https://images.example.com/" + std::string(700, 'p');
    // The two keys differ only in their last four characters, so a store that cut keys to LMDB's
    // limit would confuse them.
    const std::string longer = base + "?v=2";  // shares a long prefix with `base`
    {
        auto store = openStore(folder.path(), "long");
        ASSERT_TRUE(store->set(base, bytes("W/\"1\"")));
        store->setAsync(longer, bytes("W/\"2\""));
        EXPECT_EQ(store->get(longer).value(), bytes("W/\"2\""));
        ASSERT_TRUE(store->set("short", bytes("s")));
    }
    auto store = openStore(folder.path(), "long");
    EXPECT_EQ(store->get(base).value(), bytes("W/\"1\""));
    EXPECT_EQ(store->get(longer).value(), bytes("W/\"2\""));
    EXPECT_FALSE(store->get(base + "x").value().has_value());
    // The list gives the full keys, not a shortened form. base comes first because it is a prefix
    // of longer.
    EXPECT_EQ(store->keys().value(), (std::vector<std::string>{base, longer, "short"}));
    ASSERT_TRUE(store->remove(base));
    EXPECT_FALSE(store->get(base).value().has_value());
    EXPECT_EQ(store->keys().value(), (std::vector<std::string>{longer, "short"}));
}

// A damaged file can hold names no caller writes (one beginning with NUL, a long key's record whose
// key is empty): they are not listed, so every listed key reads, and the others stay as they were.
TEST(KeyValueStore, NamesNoCallerCanWriteAreNotListed) {
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path(), "odd");
        ASSERT_TRUE(store->set("kept", bytes("1")));
    }
    {
        MDB_env* env = nullptr;
        ASSERT_EQ(mdb_env_create(&env), 0);
        // Opened directly only after the store above has been released, since LMDB does not allow
        // one file to be open twice in a process under normal locking.
        ASSERT_EQ(mdb_env_open(env, (folder.path() / "odd.mdb").c_str(), MDB_NOSUBDIR, 0600), 0);
        MDB_txn* txn = nullptr;
        ASSERT_EQ(mdb_txn_begin(env, nullptr, 0, &txn), 0);
        MDB_dbi dbi = 0;
        ASSERT_EQ(mdb_dbi_open(txn, nullptr, 0, &dbi), 0);
        // Takes its strings by value because MDB_val needs a pointer that is not const. mdb_put
        // copies the bytes into the transaction, so they may go away on return.
        const auto put = [&](std::string key, std::string value) {
            MDB_val k{key.size(), key.data()};
            MDB_val v{value.size(), value.data()};
            EXPECT_EQ(mdb_put(txn, dbi, &k, &v, 0), 0);
        };
        put(std::string("\0lead", 5), "x");
        // The explicit lengths keep the NULs, at which a string built from a plain literal would
        // end.
        put(std::string("\0long:", 6) + std::string(32, 'h'), std::string("\0\0\0\0v", 5));
        ASSERT_EQ(mdb_txn_commit(txn), 0);
        // Closed before the store opens the file again, so the two environments never overlap.
        mdb_env_close(env);
    }
    auto store = openStore(folder.path(), "odd");
    ASSERT_TRUE(store);
    const auto keys = store->keys();
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, std::vector<std::string>{"kept"});
    // A key that is listed must also be readable, so a caller can walk the list without meeting
    // invalidKey.
    for (const auto& key : *keys) EXPECT_TRUE(store->get(key)) << key;
    EXPECT_EQ(store->get("kept").value(), bytes("1"));
}

}  // namespace

}  // namespace KeyValueStoreTests
