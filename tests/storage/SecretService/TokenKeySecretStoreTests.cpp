// Runs beside a Secret Service of its own (tests/support/with-secret-service.sh starts one per test).
#include "platform/crypto/CredentialProtector.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/storage/Keychain.hpp"
#include "platform/storage/SecretServiceStore.hpp"
#include "src/storage/TokenProtection.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"
#include "tests/support/BrokenLibraryFolder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace TokenKeySecretStoreTests {

namespace {

AppModels::User sampleUser() {
    AppModels::User user;
    user.id = "user-7";
    user.token = "token-of-user-seven";
    user.email = "seven@example.com";
    return user;
}

// A missing file gives an empty string, so a search for text in it finds nothing and does not
// fail.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TokenKeySecretStore : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a missing bus shows up as this
    // message and not as a string of later failures.
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(bus && *bus) << "run through with-secret-service.sh";
        busAddress = bus;
        // The lookup answers on two levels: an error when the service cannot be reached, and
        // otherwise an optional that is empty when the item is absent. Only the outer level is
        // checked, since "probe" need not exist.
        ASSERT_TRUE(Storage::SecretServiceStore::lookup(keychainFolder(), "svc", "probe"))
            << "the Secret Service does not answer";
    }
    std::filesystem::path keychainFolder() const { return folder.path() / "Keychain"; }
    std::filesystem::path keychainFile() const { return keychainFolder() / "svc.keychain"; }
    // A new start of the app: a protector that has not read its key yet.
    std::shared_ptr<Crypto::CredentialProtector> protector() const {
        // Building a new one for each call matters: a protector used before may still hold its key
        // in memory and would hide a key that is lost from storage.
        return std::make_shared<Crypto::CredentialProtector>(Storage::Keychain(keychainFolder()), "svc",
                                                             "tokenKey");
    }

    TemporaryFolder folder;
    // Stays open through the whole test. A restart is played by a new protector together with a
    // new persisted value, whose first read goes to this store.
    std::shared_ptr<Storage::KeyValueStore> store =
        *Storage::KeyValueStore::openDefault(folder.path() / "kv");
    std::string busAddress;
};

TEST_F(TokenKeySecretStore, TheTokenKeyLivesInTheSecretStoreAndNotBesideTheSealedToken) {
    // Made before the sign-in so that a message about falling back to the file would be caught.
    Foundation::LogCapture log;
    auto persisted = TokenProtection::persistedUser(store, protector());
    persisted = sampleUser();
    store->flush();

    const auto key = Storage::SecretServiceStore::lookup(keychainFolder(), "svc", "tokenKey");
    ASSERT_TRUE(key);
    // The line before says that the service answered, this one that it has the item.
    ASSERT_TRUE(*key);
    EXPECT_EQ((*key)->size(), 32u);
    // The file is the fallback place for the key, so its absence shows that the key was not
    // written to both places.
    EXPECT_FALSE(std::filesystem::exists(keychainFile())) << fileText(keychainFile());
    EXPECT_FALSE(log.contains("no secret store is reachable"));
    EXPECT_EQ(TokenProtection::persistedUser(store, protector()).wrappedValue(), sampleUser());

    // Another keychain folder (another data folder) has keys of its own.
    const auto other =
        Storage::SecretServiceStore::lookup(folder.path() / "OtherKeychain", "svc", "tokenKey");
    ASSERT_TRUE(other);
    // The service answered, but there is no such item: the folder is part of what identifies a
    // key.
    EXPECT_FALSE(*other);
}

// A session whose bus lies at its standard place, without its address in the environment, still has
// its secret store preferred to the file.
TEST_F(TokenKeySecretStore, ASessionBusAtItsStandardPlaceIsUsedWithoutItsAddress) {
    const std::string prefix = "unix:path=";
    ASSERT_TRUE(busAddress.starts_with(prefix)) << busAddress;
    // Cuts the socket path out of the address. For "unix:path=/tmp/b,guid=1" the prefix is 10 long
    // and the comma is at 16, so 6 characters are taken. Without a comma the count is huge, and
    // substr stops at the end.
    const auto socket = busAddress.substr(prefix.size(), busAddress.find(',') - prefix.size());
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(runtime && *runtime);
    const auto standard = std::filesystem::path(runtime) / "bus";
    // Puts the running bus at its standard place before the address is taken from the environment,
    // so that this link is the way left to find it.
    std::filesystem::create_symlink(socket, standard);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    Foundation::LogCapture log;
    {
        auto persisted = TokenProtection::persistedUser(store, protector());
        persisted = sampleUser();
        store->flush();
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    std::filesystem::remove(standard);
    // The link is gone and the address is back by now. The sign-in above had neither a warning nor
    // a key file, so it reached the store through the link.
    EXPECT_FALSE(log.contains("no secret store is reachable")) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(std::filesystem::exists(keychainFile()));
    EXPECT_EQ(TokenProtection::persistedUser(store, protector()).wrappedValue(), sampleUser());
}

TEST_F(TokenKeySecretStore, AUserSignedInWithTheFileKeyStaysSignedInOnceTheKeyMovesIntoTheStore) {
    Foundation::LogCapture log;
    // The version before kept the key in the file; so does a start without a reachable store.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        // With neither the address nor a socket at the standard place, this sign-in has to keep
        // its key in the file.
        auto persisted = TokenProtection::persistedUser(store, protector());
        persisted = sampleUser();
        store->flush();
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    EXPECT_TRUE(log.contains("no secret store is reachable (no session bus)"));
    ASSERT_NE(fileText(keychainFile()).find("tokenKey"), std::string::npos);
    const auto before = Storage::SecretServiceStore::lookup(keychainFolder(), "svc", "tokenKey");
    ASSERT_TRUE(before);
    // The store is reachable again but does not hold the key yet, so what is found there later
    // must have been moved.
    EXPECT_FALSE(*before);

    // This read does more than compare: it is the first use of the key with the store reachable,
    // and it moves the key. The checks below depend on it having run.
    EXPECT_EQ(TokenProtection::persistedUser(store, protector()).wrappedValue(), sampleUser());
    const auto moved = Storage::SecretServiceStore::lookup(keychainFolder(), "svc", "tokenKey");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(*moved);
    // The key must leave the file once the store has it. A file that is gone altogether passes as
    // well, since its text reads as empty.
    EXPECT_EQ(fileText(keychainFile()).find("tokenKey"), std::string::npos);
    EXPECT_TRUE(log.contains("moved from its file into the secret store"));
    // And it stays readable at the start after.
    EXPECT_EQ(TokenProtection::persistedUser(store, protector()).wrappedValue(), sampleUser());
}

TEST_F(TokenKeySecretStore, KeychainItemsKeepTheirSemanticsInTheStore) {
    Storage::Keychain keychain(keychainFolder());
    // The zero and the 255 show that values are kept as raw bytes and are not cut or changed as
    // text would be.
    const std::vector<std::uint8_t> first{0, 1, 255}, second{9};
    EXPECT_EQ(keychain.find("svc", "a").error(), Storage::KeychainError::itemNotFound);
    ASSERT_TRUE(keychain.add("svc", "a", first));
    EXPECT_EQ(keychain.add("svc", "a", second).error(), Storage::KeychainError::duplicateItem);
    // The refused second add left the first value as it was.
    EXPECT_EQ(keychain.find("svc", "a").value(), first);
    // An update does not create a missing item, and an add does not replace an existing one, so a
    // caller has to choose between them.
    EXPECT_EQ(keychain.update("svc", "b", second).error(), Storage::KeychainError::itemNotFound);
    ASSERT_TRUE(keychain.update("svc", "a", second));
    EXPECT_EQ(keychain.find("svc", "a").value(), second);
    ASSERT_TRUE(keychain.remove("svc", "a"));
    EXPECT_EQ(keychain.remove("svc", "a").error(), Storage::KeychainError::itemNotFound);
    // None of these steps fell back to the file.
    EXPECT_FALSE(std::filesystem::exists(keychainFile()));
}

// The store's library is loaded at its first use: where the file found under its name is not a
// library, the store is unreachable for that reason, and nothing else is asked of it.
TEST(SecretServiceStoreDeathTest, WithoutItsLibraryTheStoreIsUnreachableWithTheLoadError) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(bus && *bus) << "run through with-secret-service.sh";
    // Holds a file under the library's name that is not a library. It is made in the parent so
    // that the child's loader meets it from its start.
    const VtTest::BrokenLibraryFolder folder("secret", "libsecret-1.so.0");
    // The child starts anew (threadsafe style), so its loader reads the folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child tries a lookup, a store and a remove, and exits with 0 only if all three fail with
    // the load error. The parent checks that code and also looks for the message in the child's
    // error output. The child removes its folder by hand because _Exit runs no destructors.
    EXPECT_EXIT(
        {
            const auto keychain = folder.path() / "Keychain";
            const std::vector<std::uint8_t> data(2, std::uint8_t{7});
            const auto found = Storage::SecretServiceStore::lookup(keychain, "svc", "a");
            const auto stored = Storage::SecretServiceStore::store(keychain, "svc", "a", data);
            const auto removed = Storage::SecretServiceStore::remove(keychain, "svc", "a");
            const auto names = [](const Storage::SecretServiceStore::Unreachable& why) {
                // Both parts are needed: the opening words give the kind of failure, and the file
                // name shows which library it was about.
                return why.reason.starts_with("the secret store's library cannot be loaded") &&
                       why.reason.find("libsecret-1.so.0") != std::string::npos;
            };
            int named = 0;
            if (!found && names(found.error())) ++named;
            if (!stored && names(stored.error())) ++named;
            if (!removed && names(removed.error())) ++named;
            std::fprintf(stderr, "%s\n", found ? "found" : found.error().reason.c_str());
            folder.remove();  // the child's own folder
            std::_Exit(named == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "the secret store's library cannot be loaded");
}

}  // namespace

}  // namespace TokenKeySecretStoreTests
