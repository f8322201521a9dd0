#include "src/network/PowHashSolver.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace PowHashSolverTests {

namespace {

std::string hex(const std::uint8_t* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string hashHex(const std::string& message, bool standard = false) {
    std::uint8_t digest[32];
    powHashV1Digest(reinterpret_cast<const std::uint8_t*>(message.data()), message.size(), digest, standard);
    return hex(digest, 32);
}

std::int64_t solve(const std::string& target, const std::string& prefix, std::int64_t difficulty) {
    return solveHashV1(target.data(), static_cast<std::uint32_t>(target.size()), prefix.data(),
                       static_cast<std::uint32_t>(prefix.size()), difficulty);
}

TEST(PowHashSolver, KnownDigestsOfTheTwentyThreeRoundHash) {
    EXPECT_EQ(hashHex("abc"), "f841106c601ce9be9bc38525e90d4178d47f21dd8eb9f238fc55ffaa4ca94506");
    EXPECT_EQ(hashHex(""), "e594808bc5b7151ac160c6d39a02e0a8e261ed588578403099e3561dc40c26b3");
}

TEST(PowHashSolver, TwentyFourRoundsGiveStandardSha3OnRandomInputs) {
    std::mt19937 rng(7);
    for (std::size_t length : {0u, 1u, 135u, 136u, 137u, 271u, 272u, 1000u}) {
        std::string message(length, '\0');
        for (auto& c : message) c = static_cast<char>(rng());
        unsigned char expected[32];
        unsigned int size = 0;
        EVP_Digest(message.data(), message.size(), expected, &size, EVP_sha3_256(), nullptr);
        EXPECT_EQ(hashHex(message, true), hex(expected, 32)) << "length " << length;
    }
}

TEST(PowHashSolver, FindsTheFirstNonceBelowTheDifficulty) {
    const std::string target = hashHex("abc_1_7");
    EXPECT_EQ(solve(target, "abc_1_", 8), 7);
    EXPECT_EQ(solve(target, "abc_1_", 7), -1);
    EXPECT_EQ(solve(hashHex("abc_1_0"), "abc_1_", 1), 0);
}

TEST(PowHashSolver, UpperAndLowerCaseAndPlusPairsDecodeAlike) {
    std::string upper = hashHex("p_3");
    for (auto& c : upper) c = static_cast<char>(std::toupper(c));
    EXPECT_EQ(solve(upper, "p_", 5), 3);

    // A "+" followed by one digit stands for that digit's value: "0a" == "+a".
    std::string target = hashHex("q_2");
    std::size_t zeroPair = std::string::npos;
    for (std::size_t i = 0; i < target.size(); i += 2) {
        if (target[i] == '0') zeroPair = i;
    }
    if (zeroPair != std::string::npos) {
        target[zeroPair] = '+';
        EXPECT_EQ(solve(target, "q_", 5), 2);
    }
}

TEST(PowHashSolver, MalformedInputGivesMinusOne) {
    const std::string good = hashHex("abc_1_7");
    struct Case {
        std::string target;
        std::int64_t difficulty;
    };
    const std::vector<Case> cases = {
        {"zz", 0},                               // difficulty checked before the target
        {good, -3},
        {good.substr(0, 63), 100},               // odd length
        {good.substr(0, 62), 20},                // never 32 bytes
        {good + "00", 20},
        {"", 20},
        {"g" + good.substr(1), 20},              // not a hex digit
        {"\xc3\xa9" + good.substr(2), 20},       // non-ASCII
        {"\xff\xfe" + good.substr(2), 20},       // not UTF-8
        {"1+" + good.substr(2), 20},             // plus sign only leads a pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(solve(c.target, "abc_1_", c.difficulty), -1) << c.target;
    }
}

TEST(PowHashSolver, PrefixesAroundTheBlockSize) {
    // 136 bytes: one whole block absorbed up front.
    const std::string block(136, 'x');
    EXPECT_EQ(solve(hashHex(block + "4"), block, 5), 4);
    // 134 bytes and nonce 10: the two digits complete the block, the last block is padding only.
    const std::string almost(134, 'y');
    EXPECT_EQ(solve(hashHex(almost + "10"), almost, 11), 10);
    // Longer than two blocks.
    const std::string longer(300, 'z');
    EXPECT_EQ(solve(hashHex(longer + "12"), longer, 13), 12);
}

// Nonces whose digits end inside the prefix's last block, fill it to its last byte, or spill into
// a block of their own, behind remainders that start and end on and off lane boundaries.
TEST(PowHashSolver, EveryNonceLengthBehindEveryKindOfRemainder) {
    for (std::size_t length : {0u, 7u, 8u, 60u, 127u, 128u, 130u, 133u, 134u, 135u, 136u, 200u}) {
        const std::string prefix(length, 'q');
        for (std::int64_t nonce : {0, 9, 10, 99, 100, 1000}) {
            const std::string target = hashHex(prefix + std::to_string(nonce));
            EXPECT_EQ(solve(target, prefix, nonce + 1), nonce) << length << " " << nonce;
            EXPECT_EQ(solve(target, prefix, nonce), -1) << length << " " << nonce;
        }
    }
}

TEST(PowHashSolver, PermutationEntryPointsAgreeWithTheSponge) {
    // absorbBlocks over one block of zeros equals one permutation of a zero state.
    std::uint64_t viaBlocks[25] = {};
    std::uint8_t zeros[136] = {};
    absorbBlocks(viaBlocks, zeros, 1);
    std::uint64_t direct[25] = {};
    keccakP1600R23(direct);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(viaBlocks[i], direct[i]);
    std::uint64_t standard[25] = {};
    keccakF1600(standard);
    EXPECT_NE(standard[0], direct[0]);
}

}  // namespace

}  // namespace PowHashSolverTests
