/*
 * Checks that tokens are turned into protected text and back under a key held in a Keychain, and
 * that failures are reported instead of worked around. protect makes the key if the service has
 * none under that name, and later protectors find it again; unprotect does not make one. The tests
 * keep the keychain in a temporary folder and plant damaged or unsuitable contents there by hand.
 */
#include "platform/crypto/CredentialProtector.hpp"

#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace CredentialProtectorTests {

namespace {

using Crypto::CredentialProtector;
using Crypto::CryptoError;
using Storage::Keychain;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CredentialProtector, RoundTripsUnderAKeyKeptInTheKeychain) {
    TemporaryFolder folder;
    const Keychain keychain(folder.path() / "keychain");
    const std::string token = "eyJhbGciOi.secret-token-value";
    std::string stored;
    {
        CredentialProtector protector(keychain, "com.example.app", "tokenKey");
        stored = protector.protect(token).value();
        EXPECT_TRUE(CredentialProtector::isProtected(stored));
        EXPECT_EQ(stored.find("secret-token"), std::string::npos);
        // Protecting the same token twice gives different text, so stored values cannot be
        // compared to see whether their tokens are equal.
        EXPECT_NE(stored, protector.protect(token).value());
        EXPECT_EQ(protector.unprotect(stored).value(), token);
        EXPECT_EQ(protector.unprotect(protector.protect("").value()).value(), "");
    }
    // A new process finds the same key.
    CredentialProtector later(keychain, "com.example.app", "tokenKey");
    EXPECT_EQ(later.unprotect(stored).value(), token);
    EXPECT_EQ(keychain.find("com.example.app", "tokenKey")->size(), 32u);
    struct stat info {};
    ASSERT_EQ(::stat(keychain.fileForService("com.example.app").c_str(), &info), 0);
    // The mask drops the file-type bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(CredentialProtector, FailsClosedWhenTheKeyIsUnavailable) {
    TemporaryFolder folder;
    // An ordinary file stands where a parent folder is needed, so the keychain folder cannot be
    // created.
    std::ofstream(folder.path() / "not-a-folder") << "x";
    CredentialProtector noFolder(Keychain(folder.path() / "not-a-folder" / "kc"), "svc", "key");
    EXPECT_EQ(noFolder.protect("token").error().kind, CryptoError::Kind::keyUnavailable);

    Keychain keychain(folder.path() / "kc");
    std::filesystem::create_directories(keychain.folder());
    std::ofstream(keychain.fileForService("svc")) << "corrupt";
    CredentialProtector corrupt(keychain, "svc", "key");
    EXPECT_EQ(corrupt.protect("token").error().kind, CryptoError::Kind::keyUnavailable);
    // The unreadable file is not replaced by one with a new key, which would destroy whatever it
    // held.
    EXPECT_EQ(fileText(keychain.fileForService("svc")), "corrupt");

    std::filesystem::remove(keychain.fileForService("svc"));
    ASSERT_TRUE(keychain.add("svc", "short", std::vector<std::uint8_t>(16, 1)));
    CredentialProtector wrongSize(keychain, "svc", "short");
    EXPECT_EQ(wrongSize.protect("token").error().kind, CryptoError::Kind::keyUnavailable);
    EXPECT_EQ(keychain.find("svc", "short")->size(), 16u);  // left as found
}

TEST(CredentialProtector, RefusesChangedForeignOrOrphanedText) {
    TemporaryFolder folder;
    Keychain keychain(folder.path());
    CredentialProtector protector(keychain, "svc", "key");
    const std::string stored = protector.protect("token").value();

    std::string changed = stored;
    // Choosing A or B by the present character guarantees a change while the text still decodes,
    // so the failure comes from decrypting and not from parsing.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(protector.unprotect(changed).error().kind, CryptoError::Kind::decryptFailed);
    EXPECT_EQ(protector.unprotect("token").error().kind, CryptoError::Kind::invalidInput);
    EXPECT_EQ(protector.unprotect("vtp1:***").error().kind, CryptoError::Kind::invalidInput);
    EXPECT_EQ(protector.unprotect("vtp1:AAAA").error().kind, CryptoError::Kind::invalidInput);

    CredentialProtector otherKey(keychain, "svc", "other");
    // Makes the key named other, so the next failure is due to a wrong key and not a missing one.
    ASSERT_TRUE(otherKey.protect("x"));
    EXPECT_EQ(otherKey.unprotect(stored).error().kind, CryptoError::Kind::decryptFailed);

    CredentialProtector missingKey(keychain, "svc", "never-made");
    EXPECT_EQ(missingKey.unprotect(stored).error().kind, CryptoError::Kind::keyUnavailable);
    // The failed unprotect has left no key behind; a new one could not open existing text anyway.
    EXPECT_EQ(keychain.find("svc", "never-made").error(), Storage::KeychainError::itemNotFound);
}

}  // namespace

}  // namespace CredentialProtectorTests
