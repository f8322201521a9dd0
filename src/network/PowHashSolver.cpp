#include "src/network/PowHashSolver.hpp"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::array<std::uint64_t, 24> kRoundConstants = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808AULL, 0x8000000080008000ULL,
    0x000000000000808BULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008AULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000AULL,
    0x000000008000808BULL, 0x800000000000008BULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800AULL, 0x800000008000000AULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL,
};

inline std::uint64_t rotl(std::uint64_t v, unsigned n) { return n == 0 ? v : (v << n) | (v >> (64 - n)); }

// One pass over rounds [first, 24). The lanes live in locals so that the compiler keeps them in
// registers; θ, ρ+π, χ and ι are written out per round.
void permute(std::uint64_t s[25], unsigned first) {
    std::uint64_t a00 = s[0], a10 = s[1], a20 = s[2], a30 = s[3], a40 = s[4];
    std::uint64_t a01 = s[5], a11 = s[6], a21 = s[7], a31 = s[8], a41 = s[9];
    std::uint64_t a02 = s[10], a12 = s[11], a22 = s[12], a32 = s[13], a42 = s[14];
    std::uint64_t a03 = s[15], a13 = s[16], a23 = s[17], a33 = s[18], a43 = s[19];
    std::uint64_t a04 = s[20], a14 = s[21], a24 = s[22], a34 = s[23], a44 = s[24];

    for (unsigned round = first; round < 24; ++round) {
        // θ
        const std::uint64_t c0 = a00 ^ a01 ^ a02 ^ a03 ^ a04;
        const std::uint64_t c1 = a10 ^ a11 ^ a12 ^ a13 ^ a14;
        const std::uint64_t c2 = a20 ^ a21 ^ a22 ^ a23 ^ a24;
        const std::uint64_t c3 = a30 ^ a31 ^ a32 ^ a33 ^ a34;
        const std::uint64_t c4 = a40 ^ a41 ^ a42 ^ a43 ^ a44;
        const std::uint64_t d0 = c4 ^ rotl(c1, 1);
        const std::uint64_t d1 = c0 ^ rotl(c2, 1);
        const std::uint64_t d2 = c1 ^ rotl(c3, 1);
        const std::uint64_t d3 = c2 ^ rotl(c4, 1);
        const std::uint64_t d4 = c3 ^ rotl(c0, 1);

        // ρ and π: B[y][2x+3y] = rot(A[x][y], r[x][y]); bXY below is B at x=X, y=Y.
        const std::uint64_t b00 = a00 ^ d0;
        const std::uint64_t b02 = rotl(a10 ^ d1, 1);
        const std::uint64_t b04 = rotl(a20 ^ d2, 62);
        const std::uint64_t b01 = rotl(a30 ^ d3, 28);
        const std::uint64_t b03 = rotl(a40 ^ d4, 27);
        const std::uint64_t b13 = rotl(a01 ^ d0, 36);
        const std::uint64_t b10 = rotl(a11 ^ d1, 44);
        const std::uint64_t b12 = rotl(a21 ^ d2, 6);
        const std::uint64_t b14 = rotl(a31 ^ d3, 55);
        const std::uint64_t b11 = rotl(a41 ^ d4, 20);
        const std::uint64_t b21 = rotl(a02 ^ d0, 3);
        const std::uint64_t b23 = rotl(a12 ^ d1, 10);
        const std::uint64_t b20 = rotl(a22 ^ d2, 43);
        const std::uint64_t b22 = rotl(a32 ^ d3, 25);
        const std::uint64_t b24 = rotl(a42 ^ d4, 39);
        const std::uint64_t b34 = rotl(a03 ^ d0, 41);
        const std::uint64_t b31 = rotl(a13 ^ d1, 45);
        const std::uint64_t b33 = rotl(a23 ^ d2, 15);
        const std::uint64_t b30 = rotl(a33 ^ d3, 21);
        const std::uint64_t b32 = rotl(a43 ^ d4, 8);
        const std::uint64_t b42 = rotl(a04 ^ d0, 18);
        const std::uint64_t b44 = rotl(a14 ^ d1, 2);
        const std::uint64_t b41 = rotl(a24 ^ d2, 61);
        const std::uint64_t b43 = rotl(a34 ^ d3, 56);
        const std::uint64_t b40 = rotl(a44 ^ d4, 14);

        // χ, row by row (a row is fixed y, x = 0..4), then ι.
        a00 = b00 ^ (~b10 & b20) ^ kRoundConstants[round];
        a10 = b10 ^ (~b20 & b30);
        a20 = b20 ^ (~b30 & b40);
        a30 = b30 ^ (~b40 & b00);
        a40 = b40 ^ (~b00 & b10);
        a01 = b01 ^ (~b11 & b21);
        a11 = b11 ^ (~b21 & b31);
        a21 = b21 ^ (~b31 & b41);
        a31 = b31 ^ (~b41 & b01);
        a41 = b41 ^ (~b01 & b11);
        a02 = b02 ^ (~b12 & b22);
        a12 = b12 ^ (~b22 & b32);
        a22 = b22 ^ (~b32 & b42);
        a32 = b32 ^ (~b42 & b02);
        a42 = b42 ^ (~b02 & b12);
        a03 = b03 ^ (~b13 & b23);
        a13 = b13 ^ (~b23 & b33);
        a23 = b23 ^ (~b33 & b43);
        a33 = b33 ^ (~b43 & b03);
        a43 = b43 ^ (~b03 & b13);
        a04 = b04 ^ (~b14 & b24);
        a14 = b14 ^ (~b24 & b34);
        a24 = b24 ^ (~b34 & b44);
        a34 = b34 ^ (~b44 & b04);
        a44 = b44 ^ (~b04 & b14);
    }

    s[0] = a00, s[1] = a10, s[2] = a20, s[3] = a30, s[4] = a40;
    s[5] = a01, s[6] = a11, s[7] = a21, s[8] = a31, s[9] = a41;
    s[10] = a02, s[11] = a12, s[12] = a22, s[13] = a32, s[14] = a42;
    s[15] = a03, s[16] = a13, s[17] = a23, s[18] = a33, s[19] = a43;
    s[20] = a04, s[21] = a14, s[22] = a24, s[23] = a34, s[24] = a44;
}

inline std::uint64_t loadLane(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

inline void xorBlock(std::uint64_t state[25], const std::uint8_t* block) {
    for (std::size_t lane = 0; lane < kPowHashRate / 8; ++lane) state[lane] ^= loadLane(block + 8 * lane);
}

// Sponge state with its pending partial block.
struct Sponge {
    std::uint64_t lanes[25] = {};
    std::uint8_t buffer[kPowHashRate] = {};
    std::size_t pending = 0;
    unsigned firstRound = 1;

    void permuteLanes() { permute(lanes, firstRound); }

    void absorb(const std::uint8_t* data, std::size_t length) {
        while (length > 0) {
            const std::size_t take = std::min(length, kPowHashRate - pending);
            std::memcpy(buffer + pending, data, take);
            pending += take;
            data += take;
            length -= take;
            if (pending == kPowHashRate) {
                xorBlock(lanes, buffer);
                permuteLanes();
                pending = 0;
            }
        }
    }

    void finish(std::uint8_t out[32]) {
        std::memset(buffer + pending, 0, kPowHashRate - pending);
        buffer[pending] = 0x06;
        buffer[kPowHashRate - 1] |= 0x80;
        xorBlock(lanes, buffer);
        permuteLanes();
        for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(lanes[i / 8] >> (8 * (i % 8)));
    }
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes pairs of hex digits; a pair may also be "+" and one digit. Empty on malformed input.
bool decodeTarget(std::string_view text, std::uint8_t* out, std::size_t& outLength, std::size_t capacity) {
    outLength = 0;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        int value;
        if (high >= 0 && low >= 0) {
            value = high * 16 + low;
        } else if (text[i] == '+' && low >= 0) {
            value = low;
        } else {
            return false;
        }
        // Only 32 decoded bytes can ever match; beyond that we only keep counting.
        if (outLength < capacity) out[outLength] = static_cast<std::uint8_t>(value);
        ++outLength;
    }
    return true;
}

std::size_t writeDecimal(std::int64_t n, char* out) {
    char digits[24];
    std::size_t count = 0;
    auto v = static_cast<std::uint64_t>(n);
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    return count;
}

}  // namespace

void keccakP1600R23(std::uint64_t state[25]) { permute(state, 1); }

void keccakF1600(std::uint64_t state[25]) { permute(state, 0); }

void absorbBlocks(std::uint64_t state[25], const std::uint8_t* blocks, std::size_t count) {
    for (std::size_t b = 0; b < count; ++b) {
        xorBlock(state, blocks + b * kPowHashRate);
        keccakP1600R23(state);
    }
}

void powHashV1Digest(const std::uint8_t* message, std::size_t length, std::uint8_t out[32], bool standardRounds) {
    Sponge sponge;
    sponge.firstRound = standardRounds ? 0 : 1;
    sponge.absorb(message, length);
    sponge.finish(out);
}

std::int64_t solveHashV1(const char* target, std::uint32_t targetLength, const char* prefix,
                         std::uint32_t prefixLength, std::int64_t difficulty) {
    if (difficulty < 1) return -1;
    // Any byte outside ASCII fails the hex decoding below, which covers text that is not UTF-8.
    const std::string_view targetText(target, targetLength);
    if (targetLength % 2 != 0) return -1;

    std::uint8_t decoded[32];
    std::size_t decodedLength = 0;
    if (!decodeTarget(targetText, decoded, decodedLength, sizeof decoded)) return -1;
    const bool canMatch = decodedLength == 32;

    Sponge absorbed;
    const auto* prefixBytes = reinterpret_cast<const std::uint8_t*>(prefix);
    const std::size_t wholeBlocks = prefixLength / kPowHashRate;
    if (wholeBlocks > 0) absorbBlocks(absorbed.lanes, prefixBytes, wholeBlocks);
    absorbed.pending = prefixLength % kPowHashRate;
    std::memcpy(absorbed.buffer, prefixBytes + wholeBlocks * kPowHashRate, absorbed.pending);

    char digits[24];
    std::uint8_t digest[32];
    for (std::int64_t n = 0; n < difficulty; ++n) {
        Sponge trial = absorbed;
        const std::size_t count = writeDecimal(n, digits);
        trial.absorb(reinterpret_cast<const std::uint8_t*>(digits), count);
        trial.finish(digest);
        if (canMatch && std::memcmp(digest, decoded, 32) == 0) return n;
    }
    return -1;
}
