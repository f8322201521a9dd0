/*
 * A set of flags held as bits of one integer, joined with `|` and tested with `contains`.
 */
#pragma once

#include <cstdint>

// What a tree dump shows beyond each node's kind and details.
struct MarkupDumpOptions {
    uint64_t rawValue = 0;

    static const MarkupDumpOptions sourceRanges;
    static const MarkupDumpOptions identifiers;
    static const MarkupDumpOptions delimiters;
    static const MarkupDumpOptions rangesAndIdentifiers;

    // True only if all bits of `member` are set: 3 contains 1, 1 does not contain 3, and the empty
    // set is in every set.
    constexpr bool contains(MarkupDumpOptions member) const {
        return (rawValue & member.rawValue) == member.rawValue;
    }
    friend constexpr MarkupDumpOptions operator|(MarkupDumpOptions a, MarkupDumpOptions b) {
        return {a.rawValue | b.rawValue};
    }
    friend constexpr bool operator==(MarkupDumpOptions, MarkupDumpOptions) = default;
};

// Defined outside the struct, whose type is incomplete until its closing brace.
inline constexpr MarkupDumpOptions MarkupDumpOptions::sourceRanges{1};
inline constexpr MarkupDumpOptions MarkupDumpOptions::identifiers{2};
inline constexpr MarkupDumpOptions MarkupDumpOptions::delimiters{4};
inline constexpr MarkupDumpOptions MarkupDumpOptions::rangesAndIdentifiers{3};
