/*
 * Checks the SHA-256 wrapper against fixed digests and against OpenSSL, and the random byte source
 * for length and freshness. The hash tests send one message by several routes, whole, in pieces
 * and from a copied state, and expect equal digests. The random test has no fixed output to
 * compare with, so it compares two draws with each other.
 */
#include "platform/crypto/Random.hpp"
#include "platform/crypto/Sha256.hpp"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <random>

namespace HashAndRandomTests {

namespace {

using Crypto::Sha256;
using Bytes = std::vector<std::uint8_t>;


TEST(Sha256, KnownVectorsOneShotAndIncremental) {
    struct Case {
        std::string input;
        std::string hex;
    };
    const std::vector<Case> cases{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [input, hex] : cases) {
        EXPECT_EQ(Sha256::toHex(Sha256::hash(input)), hex);
        Sha256 pieces;
        // Seven does not divide the 64-byte block, so updates straddle block edges. An empty input
        // makes no update at all, and digest runs on a fresh state.
        for (std::size_t i = 0; i < input.size(); i += 7) pieces.update(std::string_view(input).substr(i, 7));
        EXPECT_EQ(Sha256::toHex(pieces.digest()), hex);
    }
}

TEST(Sha256, CopiedMidstateHashesPrefixPlusSuffixLikeOpenSsl) {
    std::mt19937 random(7);
    // The lengths sit around padding edges: 55 bytes is the most that fits one 64-byte block
    // together with the 0x80 byte and the 8-byte length, and 119 is the same limit for two blocks.
    for (const std::size_t prefixLength : {0u, 1u, 55u, 63u, 64u, 65u, 119u, 128u, 200u}) {
        Bytes prefix(prefixLength);
        for (auto& b : prefix) b = static_cast<std::uint8_t>(random());
        Sha256 state;
        state.update(prefix);
        const auto before = state.digest();
        for (int nonce = 0; nonce < 120; nonce += 13) {
            const std::string digits = std::to_string(nonce * 99991);
            // The digest of state was already taken above, so this also needs digest to leave the
            // state open to further updates.
            Sha256 trial = state;
            trial.update(digits);
            Bytes whole = prefix;
            whole.insert(whole.end(), digits.begin(), digits.end());
            std::array<unsigned char, 32> reference{};
            unsigned int size = 0;
            ASSERT_EQ(EVP_Digest(whole.data(), whole.size(), reference.data(), &size, EVP_sha256(), nullptr), 1);
            EXPECT_TRUE(std::equal(reference.begin(), reference.end(), trial.digest().begin())) << prefixLength;
            EXPECT_EQ(Sha256::hash(whole), trial.digest());
        }
        EXPECT_EQ(state.digest(), before);  // the shared prefix state is untouched
    }
}

TEST(Random, GivesTheAskedCountAndFreshBytes) {
    auto first = Crypto::randomBytes(32);
    auto second = Crypto::randomBytes(32);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(Crypto::randomBytes(0)->empty());
}

}  // namespace

}  // namespace HashAndRandomTests
