#pragma once

#include <cstddef>
#include <cstdint>

// The service's own proof-of-work hash: the SHA3-256 sponge with 23 Keccak rounds instead of 24.

inline constexpr std::size_t kPowHashRate = 136;

// Keccak-p[1600, 23]: rounds 1 to 23 of Keccak-f[1600], applied to the 25 lanes in place.
void keccakP1600R23(std::uint64_t state[25]);

// Keccak-f[1600] (rounds 0 to 23); with it the same sponge is standard SHA3-256.
void keccakF1600(std::uint64_t state[25]);

// XORs `count` consecutive 136-byte blocks into lanes 0 to 16, permuting after each.
void absorbBlocks(std::uint64_t state[25], const std::uint8_t* blocks, std::size_t count);

// Searches nonces 0 .. difficulty-1 for one whose hash of prefix + decimal digits equals the
// hex-decoded 32-byte target. Returns the nonce, or -1 (also for any malformed input).
std::int64_t solveHashV1(const char* target, std::uint32_t targetLength, const char* prefix,
                         std::uint32_t prefixLength, std::int64_t difficulty);

// The sponge hash of a whole message, with either permutation; used by tests and benchmarks.
void powHashV1Digest(const std::uint8_t* message, std::size_t length, std::uint8_t out[32],
                     bool standardRounds = false);
