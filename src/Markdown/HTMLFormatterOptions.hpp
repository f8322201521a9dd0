/*
 * Holds formatter switches as the bits of one integer, so combining, testing and removing them
 * come down to plain bit operations on a value that is cheap to copy. The default value has no bit
 * set.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

// The extras of `HTMLFormatter`: asides from tagged block quotes, class attributes from inline attributes.
struct HTMLFormatterOptions {
    uint64_t rawValue = 0;

    // Declared here and defined below the struct, because the type is still incomplete at this
    // point and can't yet initialise a constant of itself.
    static const HTMLFormatterOptions renderAsides;
    static const HTMLFormatterOptions classFromAttributes;

    constexpr HTMLFormatterOptions() = default;
    constexpr explicit HTMLFormatterOptions(uint64_t rawValue) : rawValue(rawValue) {}
    constexpr HTMLFormatterOptions(std::initializer_list<HTMLFormatterOptions> members) {
        for (auto member : members) rawValue |= member.rawValue;
    }

    constexpr bool contains(HTMLFormatterOptions member) const {
        // Needs each bit of `member`: 0x1 contains 0x1, but not 0x3, since 0x1 & 0x3 gives 0x1. An
        // empty `member` is contained in any value.
        return (rawValue & member.rawValue) == member.rawValue;
    }
    constexpr void insert(HTMLFormatterOptions member) { rawValue |= member.rawValue; }
    constexpr void remove(HTMLFormatterOptions member) { rawValue &= ~member.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }

    friend constexpr HTMLFormatterOptions operator|(HTMLFormatterOptions a, HTMLFormatterOptions b) {
        return HTMLFormatterOptions(a.rawValue | b.rawValue);
    }
    friend constexpr HTMLFormatterOptions operator&(HTMLFormatterOptions a, HTMLFormatterOptions b) {
        return HTMLFormatterOptions(a.rawValue & b.rawValue);
    }
    friend constexpr bool operator==(HTMLFormatterOptions, HTMLFormatterOptions) = default;
};

inline constexpr HTMLFormatterOptions HTMLFormatterOptions::renderAsides{0x1};
inline constexpr HTMLFormatterOptions HTMLFormatterOptions::classFromAttributes{0x2};
