/*
 * Checks that settings, per-user values and the signed-in user come back after a restart from JSON
 * text in key-value stores. A restart is played by ending the scope of one object and making
 * another on the same folder. APPKVStorage changes its value at once and stores it later, so its
 * tests call settle before they look into the store, while MMKVWrapper has stored the value when
 * the assignment returns. Damaged, unopenable or undecodable data must lead to defaults, and a
 * user must never be stored with a clear token.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/storage/Keychain.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "src/storage/TokenProtection.hpp"
#include "tests/storage/StorageTestSupport.hpp"
#include "tests/platform/storage/DamagedFiles.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace KeyValueValuesTests {

namespace {

using Concurrency::MainActor;

// One run of the app on a folder. Two of these on the same folder, one after the other, play a
// restart.
struct AppStore {
    explicit AppStore(const std::filesystem::path& folder, APPKVStorage::RegionPublisher region = {})
        : engine(std::make_shared<AppMMKVEngine>(folder)),
          storage(APPKVStorage::make(engine, [region] { return region; })) {}
    // Finishes the queued writes so that the next AppStore on this folder finds them. It does not
    // run the main actor's turns; a test that depends on those calls settle first.
    ~AppStore() { drainPersistWrites(engine->mmkv().get()); }
    // The main actor goes first because its turns may queue writes. In the other order those
    // writes could still be waiting when the test reads the store.
    void settle() const {
        MainActor::drain();
        drainPersistWrites(engine->mmkv().get());
    }
    // Declared before storage, whose initializer uses it.
    std::shared_ptr<AppMMKVEngine> engine;
    std::shared_ptr<APPKVStorage> storage;
};

TEST(APPKVStorage, FirstLaunchReadsDefaultsAndSoonStoresThem) {
    TemporaryFolder folder;
    AppStore app(folder.path());
    EXPECT_FALSE(app.storage->privacyAgree());
    EXPECT_EQ(app.storage->appColorScheme(), VTColorTheme::system);
    EXPECT_EQ(app.storage->appUpdateShowKey(), std::nullopt);
    // Nothing was set, yet after this the store holds the defaults that were read above.
    app.settle();
    const auto& kv = *app.engine->mmkv();
    EXPECT_EQ(storedText(kv, "privacy.agree"), "false");
    EXPECT_EQ(storedText(kv, "app.colorScheme"), "\"system\"");
    EXPECT_EQ(storedText(kv, "app.welcome.showed"), "false");
    // An absent optional is stored as the text null. That differs from a missing key, for which
    // storedText gives nullopt.
    EXPECT_EQ(storedText(kv, "app.update.showKey"), "null");
    EXPECT_EQ(storedText(kv, "app.ab.serverValues"), "null");
}

TEST(APPKVStorage, SettingsAreWrittenAsJSONAndReadBackAtTheNextStart) {
    TemporaryFolder folder;
    {
        AppStore app(folder.path());
        std::vector<VTColorTheme> seen;  // what observers read when told of a change
        // Reading the scheme inside the callback records what an observer sees at the moment of
        // notice. The four sets below give four notices: the first still sees system, the second
        // already sees dark although it belongs to another setting.
        auto watch = app.storage->objectWillChange().sink([&](Combine::Void) { seen.push_back(app.storage->appColorScheme()); });
        app.storage->setAppColorScheme(VTColorTheme::dark);
        app.storage->setAppUpdateShowKey("1.2.3");
        app.storage->setAppRemoteSettings(std::string("{\"a\":1}"));
        app.storage->setAppWelcomeShowed(true);
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], VTColorTheme::system);  // told before the value moved
        EXPECT_EQ(seen[1], VTColorTheme::dark);
        EXPECT_EQ(app.storage->appColorScheme(), VTColorTheme::dark);  // at once, before any write
        app.settle();
        EXPECT_EQ(storedText(*app.engine->mmkv(), "app.colorScheme"), "\"dark\"");
        EXPECT_EQ(storedText(*app.engine->mmkv(), "app.update.showKey"), "\"1.2.3\"");
        // The remote settings are themselves JSON text, so they are stored as a JSON string with
        // their quotes escaped, not as a nested object.
        EXPECT_EQ(storedText(*app.engine->mmkv(), "app.ab.serverValues"), "\"{\\\"a\\\":1}\"");
        app.storage->setAppUpdateShowKey(std::nullopt);
        app.settle();
        EXPECT_EQ(storedText(*app.engine->mmkv(), "app.update.showKey"), "null");
    }
    // A new engine and storage hold nothing in memory, so these values can only come from the
    // folder.
    AppStore again(folder.path());
    EXPECT_EQ(again.storage->appColorScheme(), VTColorTheme::dark);
    EXPECT_TRUE(again.storage->appWelcomeShowed());
    EXPECT_EQ(again.storage->appUpdateShowKey(), std::nullopt);
    EXPECT_EQ(again.storage->appRemoteSettings(), "{\"a\":1}");
}

TEST(APPKVStorage, StoredDataThatDoesNotDecodeReadsAsTheDefault) {
    TemporaryFolder folder;
    {
        // The block closes this store before AppStore opens the same default store in the folder.
        auto store = *Storage::KeyValueStore::openDefault(folder.path());
        // Three ways to fail: a proper JSON string that names no scheme, a string where a bool is
        // expected, and text that is not JSON.
        storeText(*store, "app.colorScheme", "\"purple\"");
        storeText(*store, "privacy.agree", "\"yes\"");
        storeText(*store, "app.welcome.showed", "not json");
    }
    AppStore app(folder.path());
    EXPECT_EQ(app.storage->appColorScheme(), VTColorTheme::system);
    EXPECT_FALSE(app.storage->privacyAgree());
    EXPECT_FALSE(app.storage->appWelcomeShowed());
}

TEST(APPKVStorage, TheLastValueSetIsTheOneKept) {
    TemporaryFolder folder;
    {
        AppStore app(folder.path());
        // Even turns set light and odd turns set dark, so the loop ends on dark at i = 199. The
        // light set after it must win; dark at the next start would mean that an older write
        // landed last.
        for (int i = 0; i < 200; ++i) app.storage->setAppColorScheme(i % 2 ? VTColorTheme::dark : VTColorTheme::light);
        app.storage->setAppColorScheme(VTColorTheme::light);
        app.settle();
    }
    AppStore again(folder.path());
    EXPECT_EQ(again.storage->appColorScheme(), VTColorTheme::light);
}

TEST(APPKVStorage, ConsentStoredEarlierAllowsCollectionAtOnce) {
    TemporaryFolder folder;
    {
        auto store = *Storage::KeyValueStore::openDefault(folder.path());
        storeText(*store, "privacy.agree", "true");
    }
    // The region stays unknown through the whole test, so the stored consent alone can allow
    // collection.
    Combine::CurrentValueSubject<std::optional<std::string>> region{std::nullopt};
    AppStore app(folder.path(), region);
    EXPECT_TRUE(app.storage->canCollectData().wrappedValue());
    app.settle();
    // With consent given the region no longer matters, and no subscription to it is left behind.
    EXPECT_EQ(region.subscriberCount(), 0u);
}

TEST(APPKVStorage, RegionDecidesWithoutConsentOutsideCN) {
    TemporaryFolder folder;
    Combine::CurrentValueSubject<std::optional<std::string>> region{std::nullopt};
    AppStore app(folder.path(), region);
    EXPECT_FALSE(app.storage->canCollectData().wrappedValue());
    app.settle();
    // Without consent or a region the question is open, so the storage keeps one subscription and
    // waits.
    EXPECT_EQ(region.subscriberCount(), 1u);
    region.send(std::string("JP"));
    // There is no settle after the send: the decision is made before send returns. Once it is
    // made, the subscription ends.
    EXPECT_TRUE(app.storage->canCollectData().wrappedValue());
    EXPECT_EQ(region.subscriberCount(), 0u);
}

TEST(APPKVStorage, InCNOnlyTheConsentAllowsCollection) {
    TemporaryFolder folder;
    Combine::CurrentValueSubject<std::optional<std::string>> region{std::string("CN")};
    AppStore app(folder.path(), region);
    app.settle();
    EXPECT_FALSE(app.storage->canCollectData().wrappedValue());
    // CN settles nothing by itself, so the storage goes on listening to the region.
    EXPECT_EQ(region.subscriberCount(), 1u);
    // Asking before consent changes nothing. The same call after setPrivacyAgree(true) turns
    // collection on, so the consent has to be set first.
    app.storage->enableDataCollectionIfAgreed();
    EXPECT_FALSE(app.storage->canCollectData().wrappedValue());
    app.storage->setPrivacyAgree(true);
    app.storage->enableDataCollectionIfAgreed();
    EXPECT_TRUE(app.storage->canCollectData().wrappedValue());
}

TEST(APPKVStorage, RawBytesUnderAnEntityTagKeyAreKeptAsTheyAre) {
    TemporaryFolder folder;
    AppMMKVEngine engine(folder.path());
    const std::string key = "etag-cache-key-https://img.example.com/a.png?x=1";
    const std::string tag = "W/\"abc\"";
    EXPECT_EQ(engine.data(key), std::nullopt);
    // The span only views the bytes of tag. They are stored without JSON: W/"abc" stays 7 bytes,
    // where a JSON string would need 11 with its outer quotes and two backslashes.
    engine.set(key, std::span(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()));
    const auto read = engine.data(key);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), tag);
}

TEST(AppMMKVEngine, AStoreThatCannotOpenReadsNothingAndDropsWrites) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "blocked");
    std::filesystem::create_directories(folder.path() / "blocked" / ".vt-default.mdb");  // a folder where the file goes
    AppMMKVEngine engine(folder.path() / "blocked");
    EXPECT_EQ(engine.mmkv(), nullptr);
    const std::uint8_t byte = 1;
    engine.set("k", std::span(&byte, 1));
    EXPECT_EQ(engine.data("k"), std::nullopt);
    // The empty deleter makes this pointer a non-owning one, because the engine lives on the
    // stack. The storage is declared after the engine and so is destroyed before it.
    auto storage = APPKVStorage::make(std::shared_ptr<PersistEngine>(&engine, [](PersistEngine*) {}), {});
    EXPECT_EQ(storage->appColorScheme(), VTColorTheme::system);
    // Turns and writes that are still queued run here, while the engine on the stack is alive.
    MainActor::drain();
    drainPersistWrites();
}

// A damaged app-wide store loses its values (settings read their defaults again), never the start.
TEST(AppMMKVEngine, ADamagedStoreIsMadeAnewAndReadsNothing) {
    TemporaryFolder folder;
    const std::string tag = "W/\"kept\"";
    {
        AppMMKVEngine engine(folder.path());
        engine.set("etag", std::span(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()));
        // Puts the value into the file before the damage, so that reading nothing later shows a
        // loss and not a write that never arrived.
        engine.mmkv()->flush();
    }
    DamagedFiles::scribble(folder.path() / ".vt-default.mdb", 0, 8192);
    AppMMKVEngine engine(folder.path());
    ASSERT_NE(engine.mmkv(), nullptr);
    EXPECT_EQ(engine.data("etag"), std::nullopt);
    // The new store must take writes too, not merely open.
    engine.set("etag", std::span(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()));
    EXPECT_TRUE(engine.data("etag").has_value());
    EXPECT_EQ(DamagedFiles::namesStartingWith(folder.path(), ".vt-default.mdb.damaged-").size(), 1u);
}

TEST(SingleUserKV, ADamagedStoreOpensFreshWithItsDefaults) {
    TemporaryFolder folder;
    {
        bool fresh = false;
        SingleUserKV kv("u9", fresh, folder.path());
        kv.searchSelected = true;
        kv.currentSessionId = std::optional<std::string>("s1");
    }
    const auto file = folder.path() / "u9.mdb";
    // Finds the page that holds this key, so the damage hits live data. The page number times 4096
    // gives the byte offset: page 3 would start at 12288.
    const auto page = DamagedFiles::pageHolding(file, "currentSessionId", 4096, 2);
    ASSERT_TRUE(page);
    DamagedFiles::scribble(file, *page * 4096, 4096);
    bool fresh = false;
    SingleUserKV kv("u9", fresh, folder.path());
    // A store made anew after damage counts as fresh, just like one opened for the first time.
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(kv.searchSelected.wrappedValue());
    EXPECT_EQ(kv.currentSessionId.wrappedValue(), std::nullopt);
    kv.searchSelected = true;
    ASSERT_TRUE(kv.kv());
    // Reading the two defaults above stored nothing, so the one key present is the one written
    // after the damage. APPKVStorage differs here, since it stores its defaults.
    EXPECT_EQ(kv.kv()->keys().value(), std::vector<std::string>{"searchSelected"});
}

TEST(SingleUserKV, FreshOnlyWhenTheStoreOpenedEmpty) {
    TemporaryFolder folder;
    {
        // An out parameter. It starts as false, so the true below must have been set by the
        // constructor.
        bool fresh = false;
        SingleUserKV kv("u1", fresh, folder.path());
        EXPECT_TRUE(fresh);
        EXPECT_FALSE(kv.searchSelected.wrappedValue());
        EXPECT_EQ(kv.modelConfig.wrappedValue().size(), 0u);
        // A single stored value is enough to make the next opening of this user's store not fresh.
        kv.inputMode = Foundation::JSONValue::parse("1");
    }
    bool fresh = false;
    SingleUserKV again("u1", fresh, folder.path());
    EXPECT_FALSE(fresh);
    ASSERT_TRUE(again.inputMode.wrappedValue());
    EXPECT_EQ(again.inputMode.wrappedValue()->serialized(), "1");
}

TEST(SingleUserKV, ValuesRoundTripAndAbsentIsStoredAsNull) {
    TemporaryFolder folder;
    bool fresh = false;
    {
        SingleUserKV kv("u2", fresh, folder.path());
        kv.currentSessionId = std::string("s-1");
        kv.ruminexSelected = true;
        kv.audioInputPreferredLanguageId = std::string("en");
        kv.audioInputLanguageList = Foundation::JSONValue::parse(R"([{"label":"English","code":"en"}])");
        // Replaces "s-1" from above. The key stays and holds null; it is not removed.
        kv.currentSessionId = std::nullopt;
        kv.kv()->flush();
        EXPECT_EQ(storedText(*kv.kv(), "currentSessionId"), "null");
        EXPECT_EQ(storedText(*kv.kv(), "ruminexSelected"), "true");
        EXPECT_EQ(storedText(*kv.kv(), "audioInputPreferredLanguageId"), "\"en\"");
    }
    SingleUserKV again("u2", fresh, folder.path());
    EXPECT_EQ(again.currentSessionId.wrappedValue(), std::nullopt);
    EXPECT_TRUE(again.ruminexSelected.wrappedValue());
    EXPECT_FALSE(again.pinnedSessionsCollapsed.wrappedValue());
    EXPECT_EQ(again.audioInputPreferredLanguageId.wrappedValue(), "en");
    ASSERT_TRUE(again.audioInputLanguageList.wrappedValue());
    // Compares the serialized text, so the order of the members, label before code, has to survive
    // as well.
    EXPECT_EQ(again.audioInputLanguageList.wrappedValue()->serialized(), R"([{"label":"English","code":"en"}])");
}

TEST(SingleUserKV, UnusableUserIdsOpenNoStoreAndLeaveTheFolderAlone) {
    TemporaryFolder folder;
    const auto inside = folder.path() / "kv";
    // The id with a NUL inside needs its length of 6 given, or the string would end at "nul". The
    // id ".vt-default" would lead to the file of the app-wide store.
    const std::vector<std::string> ids{"", ".", "..", "../escape", "a/b", std::string("nul\0id", 6), ".vt-default", ".hidden"};
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        bool fresh = false;
        SingleUserKV kv(id, fresh, inside);
        // Fresh stays false when no store opens, so a refused id is not taken for a new user.
        EXPECT_FALSE(fresh);
        EXPECT_EQ(kv.kv(), nullptr);
        kv.searchSelected = true;  // dropped
        EXPECT_FALSE(kv.searchSelected.wrappedValue());
    }
    // Joined to the inner folder, "../escape" would have put its file here, one level up.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "escape.mdb"));
    EXPECT_FALSE(std::filesystem::exists(inside / ".vt-default.mdb"));
}

TEST(MMKVWrapper, ReadsTheStoreOnceAndKeepsItsOwnCache) {
    TemporaryFolder folder;
    auto store = *Storage::KeyValueStore::open(folder.path(), "shared");
    MMKVWrapper<std::optional<std::string>> first(store, "currentSessionId", std::nullopt);
    MMKVWrapper<std::optional<std::string>> second(store, "currentSessionId", std::nullopt);
    // This read matters: it fills the cache of second with "absent" before first writes. From then
    // on second does not see the change, while third, made after the write, reads "a". Two
    // wrappers on one key do not follow each other.
    EXPECT_EQ(second.wrappedValue(), std::nullopt);
    first = std::string("a");
    EXPECT_EQ(first.wrappedValue(), "a");
    EXPECT_EQ(second.wrappedValue(), std::nullopt);  // read once already
    MMKVWrapper<std::optional<std::string>> third(store, "currentSessionId", std::nullopt);
    EXPECT_EQ(third.wrappedValue(), "a");
}

// The old value is what the write was meant to replace: it must not come back.
TEST(MMKVWrapper, AValueThatCannotBeEncodedRemovesTheOldOne) {
    TemporaryFolder folder;
    auto store = *Storage::KeyValueStore::open(folder.path(), "u");
    storeText(*store, "k", "\"old\"");
    // The encoder gives no bytes for any value, while the decoder is the usual JSON one, so only
    // writing fails.
    KVCoding::Codec<std::string> refusing{[](const std::string&) { return std::optional<KVCoding::Bytes>(); },
                                          &KVCoding::decodeJSON<std::string>};
    MMKVWrapper<std::string> value(store, "k", "default", refusing);
    value = "new";
    EXPECT_EQ(storedText(*store, "k"), std::nullopt);
    // The wrapper's own cache must not keep "new" either: it reads the default, as a wrapper made
    // later does.
    EXPECT_EQ(value.wrappedValue(), "default");
    EXPECT_EQ(MMKVWrapper<std::string>(store, "k", "default").wrappedValue(), "default");
}

TEST(MMKVWrapper, AWriteHasLandedWhenItReturns) {
    // "currentUser" is written at sign-in: a process that ends right after must find it at the next
    // start. The child ends without running any destructor, so nothing left queued gets a later turn.
    TemporaryFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = Storage::KeyValueStore::open(folder.path(), "u");
        // The child reports through its exit code, because a test failure recorded in the child
        // would not reach the parent. Code 2 means the store did not open, 0 that the assignment
        // returned.
        if (!store) ::_exit(2);
        MMKVWrapper<std::optional<std::string>> value(*store, "currentSessionId", std::nullopt);
        value = std::string("written");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only for a process that exited by itself, so this is checked
    // first. A child killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = *Storage::KeyValueStore::open(folder.path(), "u");
    EXPECT_EQ(storedText(*store, "currentSessionId"), "\"written\"");
}

// Keeps the store and the keychain in separate subfolders of one temporary folder. The folder is
// declared first because the paths of both are built from it.
class PersistedUser : public ::testing::Test {
protected:
    static AppModels::User sampleUser() {
        AppModels::User user;
        user.id = "user-42";
        user.token = "secret-access-token-value";
        user.email = "a@example.com";
        user.areaCode = "+1";
        user.chat.isMuted = 1;
        // The half second makes the round trip prove that fractions are kept.
        user.chat.muteUntil = 1700000000.5;
        return user;
    }
    TemporaryFolder folder;
    std::shared_ptr<Storage::KeyValueStore> store = *Storage::KeyValueStore::openDefault(folder.path() / "kv");
    std::shared_ptr<Crypto::CredentialProtector> protector = std::make_shared<Crypto::CredentialProtector>(
        Storage::Keychain(folder.path() / "Keychain"), "svc", "tokenKey");
};

TEST_F(PersistedUser, TokenIsNeverStoredInClearAndReadsBack) {
    auto persisted = TokenProtection::persistedUser(store, protector);
    persisted = sampleUser();
    store->flush();
    const auto text = storedText(*store, "currentUser");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("secret-access-token-value"), std::string::npos);
    // The id stays readable in the stored text. This also shows that the search above ran over a
    // real user and not over an empty or null value.
    EXPECT_NE(text->find("\"id\":\"user-42\""), std::string::npos);

    // A second wrapper has no cached value, so it has to read the stored text and unprotect the
    // token with the key from the keychain.
    auto later = TokenProtection::persistedUser(store, protector);
    EXPECT_EQ(later.wrappedValue(), sampleUser());
}

TEST_F(PersistedUser, SignOutStoresNullAndReadsNoUser) {
    auto persisted = TokenProtection::persistedUser(store, protector);
    persisted = sampleUser();
    // Signing out overwrites the user with null, so nothing of the earlier text is left under the
    // key.
    persisted = std::nullopt;
    EXPECT_EQ(storedText(*store, "currentUser"), "null");
    EXPECT_EQ(TokenProtection::persistedUser(store, protector).wrappedValue(), std::nullopt);
}

TEST_F(PersistedUser, WithoutTheKeyNothingIsWritten) {
    auto broken = std::make_shared<Crypto::CredentialProtector>(
        Storage::Keychain(folder.path() / "file-not-folder" / "Keychain"), "svc", "tokenKey");
    { std::ofstream(folder.path() / "file-not-folder") << "x"; }
    // The keychain path leads through a regular file, so no key can be kept. The whole user is
    // then left out, not just the token, and the key stays absent from the store.
    auto persisted = TokenProtection::persistedUser(store, broken);
    persisted = sampleUser();
    EXPECT_EQ(storedText(*store, "currentUser"), std::nullopt);
}

TEST_F(PersistedUser, AClearOrForeignTokenReadsAsNoUser) {
    auto user = sampleUser();
    storeText(*store, "currentUser", user.toJSON());  // token in clear: not accepted
    EXPECT_EQ(TokenProtection::persistedUser(store, protector).wrappedValue(), std::nullopt);

    auto persisted = TokenProtection::persistedUser(store, protector);
    persisted = user;
    auto otherKey = std::make_shared<Crypto::CredentialProtector>(
        Storage::Keychain(folder.path() / "OtherKeychain"), "svc", "tokenKey");
    (void)otherKey->protect("make a key");
    // The other keychain was made to create its own key above, so this read fails because the key
    // is a different one and not because there is none.
    EXPECT_EQ(TokenProtection::persistedUser(store, otherKey).wrappedValue(), std::nullopt);
}

}  // namespace

}  // namespace KeyValueValuesTests
