#pragma once

#include <cstdint>

// The option set of every Markdown parse: some members steer the parse entry, others the conversion or the
// block-directive pre-parser.
struct ParseOptions {
    uint64_t rawValue = 0;

    // The text goes through the block-directive pre-parser first.
    static const ParseOptions parseBlockDirectives;
    // A code span opened by two or more backticks becomes a symbol link.
    static const ParseOptions parseSymbolLinks;
    // No smart punctuation.
    static const ParseOptions disableSmartOpts;
    // Doxygen commands are recognised by the pre-parser.
    static const ParseOptions parseMinimalDoxygen;
    // No correction of source positions over line ends.
    static const ParseOptions disableSourcePosOpts;
    // The chat syntaxes (citations, bracket math, relaxed asterisks, CJK autolink ends), no strikethrough.
    // Two bits: it counts only when both 0x4 and 0x20 are present, so it always disables smart punctuation.
    static const ParseOptions vantorel;
    // With `vantorel`: math between double dollars.
    static const ParseOptions vantorelDoubleDollarLatex;
    // With `vantorel`: math between single dollars.
    static const ParseOptions vantorelSingleDollarLatex;
    // Fenced blocks whose info string is "mermaid" stay code blocks.
    static const ParseOptions convertMermaidToCodeBlock;
    // With `vantorel`: boxed math.
    static const ParseOptions vantorelInlineBoxFence;

    // The names the chat screens use for the same members.
    static const ParseOptions chatExtensions;
    static const ParseOptions parseDisplayDollarMath;
    static const ParseOptions parseBoxedMath;
    static const ParseOptions keepMermaidAsCodeBlock;

    constexpr bool contains(ParseOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    friend constexpr ParseOptions operator|(ParseOptions a, ParseOptions b) {
        return {a.rawValue | b.rawValue};
    }
    constexpr ParseOptions& operator|=(ParseOptions other) {
        rawValue |= other.rawValue;
        return *this;
    }
    friend constexpr bool operator==(ParseOptions, ParseOptions) = default;
};

inline constexpr ParseOptions ParseOptions::parseBlockDirectives{0x1};
inline constexpr ParseOptions ParseOptions::parseSymbolLinks{0x2};
inline constexpr ParseOptions ParseOptions::disableSmartOpts{0x4};
inline constexpr ParseOptions ParseOptions::parseMinimalDoxygen{0x8};
inline constexpr ParseOptions ParseOptions::disableSourcePosOpts{0x10};
inline constexpr ParseOptions ParseOptions::vantorel{0x24};
inline constexpr ParseOptions ParseOptions::vantorelDoubleDollarLatex{0x40};
inline constexpr ParseOptions ParseOptions::vantorelSingleDollarLatex{0x80};
inline constexpr ParseOptions ParseOptions::convertMermaidToCodeBlock{0x100};
inline constexpr ParseOptions ParseOptions::vantorelInlineBoxFence{0x200};

inline constexpr ParseOptions ParseOptions::chatExtensions = ParseOptions::vantorel;
inline constexpr ParseOptions ParseOptions::parseDisplayDollarMath = ParseOptions::vantorelDoubleDollarLatex;
inline constexpr ParseOptions ParseOptions::parseBoxedMath = ParseOptions::vantorelInlineBoxFence;
inline constexpr ParseOptions ParseOptions::keepMermaidAsCodeBlock = ParseOptions::convertMermaidToCodeBlock;
