/*
 * Holds a message's changes as a set of bits, a separate power of two for each kind, so that
 * several changes fit in one value.
 */
#pragma once

#include <cstdint>
#include <string>

namespace AppModels {

// What changed in a message, as the message list reads it.
struct MessageUpdateType {
    std::int64_t rawValue = 0;

    static constexpr std::int64_t content = 1;
    static constexpr std::int64_t prompt = 2;
    static constexpr std::int64_t feedback = 4;
    static constexpr std::int64_t hint = 8;
    static constexpr std::int64_t retry = 16;
    static constexpr std::int64_t children = 32;
    static constexpr std::int64_t mermaid = 64;
    static constexpr std::int64_t shareSelection = 128;
    static constexpr std::int64_t fold = 256;
    static constexpr std::int64_t carousel = 512;

    // All the given bits must be set: a rawValue of 9 (content and hint) contains 1, 8 and 9 but
    // not 3, since 9 & 3 is 1. Zero is contained in any value.
    bool contains(std::int64_t bits) const { return (rawValue & bits) == bits; }
    friend bool operator==(const MessageUpdateType&, const MessageUpdateType&) = default;
};

// "MessageUpdateType(rawValue: 9)"
std::string toString(const MessageUpdateType& type);

}  // namespace AppModels
