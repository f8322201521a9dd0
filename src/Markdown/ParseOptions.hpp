#pragma once

#include <cstdint>

// The option set of every Markdown parse. The parsing engine adds its own members here;
// the document model reads only `parseBlockDirectives`.
struct ParseOptions {
    uint64_t rawValue = 0;

    static const ParseOptions parseBlockDirectives;

    constexpr bool contains(ParseOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    friend constexpr ParseOptions operator|(ParseOptions a, ParseOptions b) {
        return {a.rawValue | b.rawValue};
    }
    friend constexpr bool operator==(ParseOptions, ParseOptions) = default;
};

inline constexpr ParseOptions ParseOptions::parseBlockDirectives{0x1};
