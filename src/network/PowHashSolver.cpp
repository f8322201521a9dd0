#include "src/network/PowHashSolver.hpp"

#include "platform/foundation/HexDigit.hpp"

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

// The 25 lanes by name: the first letter is the row (y = 0..4: b g k m s), the second the column
// (x = 0..4: a e i o u); lane index x + 5y.
struct Lanes {
    std::uint64_t ba, be, bi, bo, bu;
    std::uint64_t ga, ge, gi, go, gu;
    std::uint64_t ka, ke, ki, ko, ku;
    std::uint64_t ma, me, mi, mo, mu;
    std::uint64_t sa, se, si, so, su;
};

// Lanes 1, 2, 8, 12, 17 and 20 are kept complemented while rounds run: with that pattern χ needs
// one NOT per row instead of five, and the pattern is the same after every round.
constexpr std::uint32_t kComplementedLanes = (1u << 1) | (1u << 2) | (1u << 8) | (1u << 12) | (1u << 17) | (1u << 20);

inline void complementLanes(std::uint64_t s[25]) {
    for (unsigned i = 0; i < 25; ++i)
        if (kComplementedLanes & (1u << i)) s[i] = ~s[i];
}

// One round, θ ρ π χ ι, from `a` into `e`, both in the complemented form.
[[gnu::always_inline]] inline void round(const Lanes& a, Lanes& e, std::uint64_t rc) {
    const std::uint64_t ca = a.ba ^ a.ga ^ a.ka ^ a.ma ^ a.sa;
    const std::uint64_t ce = a.be ^ a.ge ^ a.ke ^ a.me ^ a.se;
    const std::uint64_t ci = a.bi ^ a.gi ^ a.ki ^ a.mi ^ a.si;
    const std::uint64_t co = a.bo ^ a.go ^ a.ko ^ a.mo ^ a.so;
    const std::uint64_t cu = a.bu ^ a.gu ^ a.ku ^ a.mu ^ a.su;
    const std::uint64_t da = cu ^ rotl(ce, 1);
    const std::uint64_t de = ca ^ rotl(ci, 1);
    const std::uint64_t di = ce ^ rotl(co, 1);
    const std::uint64_t dO = ci ^ rotl(cu, 1);
    const std::uint64_t du = co ^ rotl(ca, 1);

    std::uint64_t b0 = a.ba ^ da;
    std::uint64_t b1 = rotl(a.ge ^ de, 44);
    std::uint64_t b2 = rotl(a.ki ^ di, 43);
    std::uint64_t b3 = rotl(a.mo ^ dO, 21);
    std::uint64_t b4 = rotl(a.su ^ du, 14);
    e.ba = b0 ^ (b1 | b2) ^ rc;
    e.be = b1 ^ (~b2 | b3);
    e.bi = b2 ^ (b3 & b4);
    e.bo = b3 ^ (b4 | b0);
    e.bu = b4 ^ (b0 & b1);

    b0 = rotl(a.bo ^ dO, 28);
    b1 = rotl(a.gu ^ du, 20);
    b2 = rotl(a.ka ^ da, 3);
    b3 = rotl(a.me ^ de, 45);
    b4 = rotl(a.si ^ di, 61);
    e.ga = b0 ^ (b1 | b2);
    e.ge = b1 ^ (b2 & b3);
    e.gi = b2 ^ (b3 | ~b4);
    e.go = b3 ^ (b4 | b0);
    e.gu = b4 ^ (b0 & b1);

    b0 = rotl(a.be ^ de, 1);
    b1 = rotl(a.gi ^ di, 6);
    b2 = rotl(a.ko ^ dO, 25);
    b3 = rotl(a.mu ^ du, 8);
    b4 = rotl(a.sa ^ da, 18);
    e.ka = b0 ^ (b1 | b2);
    e.ke = b1 ^ (b2 & b3);
    e.ki = b2 ^ (~b3 & b4);
    e.ko = ~b3 ^ (b4 | b0);
    e.ku = b4 ^ (b0 & b1);

    b0 = rotl(a.bu ^ du, 27);
    b1 = rotl(a.ga ^ da, 36);
    b2 = rotl(a.ke ^ de, 10);
    b3 = rotl(a.mi ^ di, 15);
    b4 = rotl(a.so ^ dO, 56);
    e.ma = b0 ^ (b1 & b2);
    e.me = b1 ^ (b2 | b3);
    e.mi = b2 ^ (~b3 | b4);
    e.mo = ~b3 ^ (b4 & b0);
    e.mu = b4 ^ (b0 | b1);

    b0 = rotl(a.bi ^ di, 62);
    b1 = rotl(a.go ^ dO, 55);
    b2 = rotl(a.ku ^ du, 39);
    b3 = rotl(a.ma ^ da, 41);
    b4 = rotl(a.se ^ de, 2);
    e.sa = b0 ^ (~b1 & b2);
    e.se = ~b1 ^ (b2 | b3);
    e.si = b2 ^ (b3 & b4);
    e.so = b3 ^ (b4 | b0);
    e.su = b4 ^ (b0 & b1);
}

// Rounds [first, 24) on lanes already in the complemented form, two rounds per step so that
// the lanes only change names between them.
[[gnu::always_inline]] inline void permuteComplemented(Lanes& a, unsigned first) {
    Lanes e;
    unsigned r = first;
    if ((24 - first) % 2 != 0) {
        round(a, e, kRoundConstants[r++]);
        a = e;
    }
    for (; r < 24; r += 2) {
        round(a, e, kRoundConstants[r]);
        round(e, a, kRoundConstants[r + 1]);
    }
}

// The 23 rounds of a trial, the last one only as far as the first row, which holds the digest
// lanes (be and bi still complemented).
struct DigestRow {
    std::uint64_t ba, be, bi, bo;
};

[[gnu::always_inline]] inline DigestRow digestRounds(Lanes& a) {
    Lanes e;
    for (unsigned r = 1; r < 23; r += 2) {
        round(a, e, kRoundConstants[r]);
        round(e, a, kRoundConstants[r + 1]);
    }
    const std::uint64_t ca = a.ba ^ a.ga ^ a.ka ^ a.ma ^ a.sa;
    const std::uint64_t ce = a.be ^ a.ge ^ a.ke ^ a.me ^ a.se;
    const std::uint64_t ci = a.bi ^ a.gi ^ a.ki ^ a.mi ^ a.si;
    const std::uint64_t co = a.bo ^ a.go ^ a.ko ^ a.mo ^ a.so;
    const std::uint64_t cu = a.bu ^ a.gu ^ a.ku ^ a.mu ^ a.su;
    const std::uint64_t b0 = a.ba ^ cu ^ rotl(ce, 1);
    const std::uint64_t b1 = rotl(a.ge ^ ca ^ rotl(ci, 1), 44);
    const std::uint64_t b2 = rotl(a.ki ^ ce ^ rotl(co, 1), 43);
    const std::uint64_t b3 = rotl(a.mo ^ ci ^ rotl(cu, 1), 21);
    const std::uint64_t b4 = rotl(a.su ^ co ^ rotl(ca, 1), 14);
    return {b0 ^ (b1 | b2) ^ kRoundConstants[23], b1 ^ (~b2 | b3), b2 ^ (b3 & b4), b3 ^ (b4 | b0)};
}

inline Lanes toLanes(const std::uint64_t s[25]) {
    Lanes l;
    static_assert(sizeof(Lanes) == 25 * sizeof(std::uint64_t));
    std::memcpy(&l, s, sizeof l);
    return l;
}

inline void fromLanes(const Lanes& l, std::uint64_t s[25]) { std::memcpy(s, &l, sizeof l); }

// One pass over rounds [first, 24) of lanes in the plain form.
void permute(std::uint64_t s[25], unsigned first) {
    complementLanes(s);
    Lanes a = toLanes(s);
    permuteComplemented(a, first);
    fromLanes(a, s);
    complementLanes(s);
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


// Decodes pairs of hex digits; a pair may also be "+" and one digit. Empty on malformed input.
bool decodeHexTarget(std::string_view text, std::uint8_t* out, std::size_t& outLength, std::size_t capacity) {
    outLength = 0;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = Foundation::hexDigitValue(text[i]);
        const int low = Foundation::hexDigitValue(text[i + 1]);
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

    std::uint8_t decoded[32] = {};
    std::size_t decodedLength = 0;
    if (!decodeHexTarget(targetText, decoded, decodedLength, sizeof decoded)) return -1;
    const bool canMatch = decodedLength == 32;

    Sponge absorbed;
    const auto* prefixBytes = reinterpret_cast<const std::uint8_t*>(prefix);
    const std::size_t wholeBlocks = prefixLength / kPowHashRate;
    if (wholeBlocks > 0) absorbBlocks(absorbed.lanes, prefixBytes, wholeBlocks);
    absorbed.pending = prefixLength % kPowHashRate;
    std::memcpy(absorbed.buffer, prefixBytes + wholeBlocks * kPowHashRate, absorbed.pending);

    // The usual trial: the prefix remainder, the digits and the padding share one final block.
    // The state with the remainder and the closing bit already XORed in is kept once, in the
    // complemented form the rounds work on; each trial XORs in only the lanes its digits touch.
    std::uint64_t base[25];
    std::memcpy(base, absorbed.lanes, sizeof base);
    // Room for the longest nonce behind any remainder.
    std::uint8_t block[kPowHashRate + 32] = {};
    std::memcpy(block, absorbed.buffer, absorbed.pending);
    block[kPowHashRate - 1] ^= 0x80;
    xorBlock(base, block);
    complementLanes(base);
    std::memset(block, 0, sizeof block);
    // The digest lanes as the complemented state holds them (lanes 1 and 2 are complemented).
    std::uint64_t wanted[4] = {};
    for (int lane = 0; lane < 4; ++lane) wanted[lane] = loadLane(decoded + 8 * lane);
    wanted[1] = ~wanted[1];
    wanted[2] = ~wanted[2];

    const std::size_t pending = absorbed.pending;
    std::uint8_t digest[32];
    for (std::int64_t n = 0; n < difficulty; ++n) {
        char* digits = reinterpret_cast<char*>(block + pending);
        const std::size_t count = writeDecimal(n, digits);
        if (pending + count < kPowHashRate) {
            // The trial bytes lie in lanes first..last of the block; only those change.
            block[pending + count] = 0x06;
            std::uint64_t lanes[25];
            std::memcpy(lanes, base, sizeof lanes);
            const std::size_t first = pending / 8;
            const std::size_t last = (pending + count) / 8;
            for (std::size_t lane = first; lane <= last; ++lane) lanes[lane] ^= loadLane(block + 8 * lane);
            Lanes trial = toLanes(lanes);
            const DigestRow row = digestRounds(trial);
            if (canMatch && row.ba == wanted[0] && row.be == wanted[1] && row.bi == wanted[2] && row.bo == wanted[3])
                return n;
            continue;
        }
        Sponge trial = absorbed;
        trial.absorb(reinterpret_cast<const std::uint8_t*>(digits), count);
        trial.finish(digest);
        if (canMatch && std::memcmp(digest, decoded, 32) == 0) return n;
    }
    return -1;
}
