#pragma once

#include <optional>
#include <string_view>

#include "platform/math/detail/MathList.hpp"

// Private: what the control sequences of math mode stand for.

namespace Math::detail {

struct SymbolInfo {
    char32_t codepoint = 0;
    AtomType type = AtomType::ord;
};

struct BigOperatorInfo {
    char32_t codepoint = 0;
    bool integral = false;
};

struct FunctionInfo {
    std::string_view text;
    bool limits = false;  // \lim, \max: limits below in display style
};

struct AccentInfo {
    char32_t codepoint = 0;
    bool wide = false;
};

struct SymbolTable {
    // \alpha, \leq, \infty, ...
    static std::optional<SymbolInfo> symbol(std::string_view command);
    // \sum, \int, \bigcup, ...
    static std::optional<BigOperatorInfo> bigOperator(std::string_view command);
    // \sin, \log, \lim, ...
    static std::optional<FunctionInfo> function(std::string_view command);
    // \hat, \vec, \widehat, ...
    static std::optional<AccentInfo> accent(std::string_view command);
    // Delimiters named by a command (\langle, \{, \vert) or a character ("(", "|", "."); 0 is the
    // null delimiter.
    static std::optional<char32_t> delimiterCommand(std::string_view command);
    static std::optional<char32_t> delimiterCharacter(char32_t c);
    // The class of a character typed directly: "+" is a binary operator, "≤" a relation.
    static AtomType classOf(char32_t c);
    // What a character typed in math mode draws as: "-" is a minus sign, "*" an asterisk operator.
    static char32_t mathForm(char32_t c);
    // \not= is ≠: the precomposed negation, or 0 when there is none.
    static char32_t negated(char32_t c);
};

}  // namespace Math::detail
