#pragma once

#include <optional>
#include <string_view>

#include "platform/math/detail/MathList.hpp"
#include "platform/uikit/UIColor.hpp"

// Private: what the parser's structural commands stand for (spaces, alphabets, class wrappers,
// sized delimiters, arrows, over- and underbraces, environments, colours). Symbols are in
// SymbolTable.

namespace Math::detail {

struct CommandTable {
    struct BigSize {
        int size;
        AtomType type;
    };

    struct OverUnderInfo {
        OverUnder::Kind kind;
        char32_t glyph;
    };

    struct EnvironmentInfo {
        Array::Kind kind;
        char32_t left = 0;
        char32_t right = 0;
        std::optional<StyleLevel> cellStyle;
        bool hasTemplate = false;
        bool hasColumnCount = false;
        std::string_view fixedTemplate;
    };

    // \, \quad, \! and the like, in em or mu.
    static std::optional<Space> space(std::string_view name);
    // \mathbf{...}, \mathbb{...}, ...
    static std::optional<MathVariant> alphabet(std::string_view name);
    // The old switches: {\rm d}, {\bf x}.
    static std::optional<MathVariant> alphabetSwitch(std::string_view name);
    // \mathop, \mathrel, ...
    static std::optional<AtomType> classWrapper(std::string_view name);
    // The class of a delimiter named by a command and used on its own: \langle opens.
    static std::optional<AtomType> delimiterClass(std::string_view name);
    // \big, \Bigl, \biggr, \Biggm, ...
    static std::optional<BigSize> bigDelimiter(std::string_view name);
    // \xrightarrow and its siblings: the arrow they stretch.
    static std::optional<char32_t> extensibleArrow(std::string_view name);
    // \overline, \underbrace, \overrightarrow, ...
    static std::optional<OverUnderInfo> overUnder(std::string_view name);
    static std::optional<EnvironmentInfo> environment(std::string_view name);
    // xcolor's base names and a few more.
    static std::optional<UIKit::CGColor> namedColour(std::string_view name);
    // "#RRGGBB", "RRGGBB", "#RGB".
    static std::optional<UIKit::CGColor> hexColour(std::string_view hex);
};

}  // namespace Math::detail
