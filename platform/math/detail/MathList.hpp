#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/uikit/UIColor.hpp"

// Private: the parsed form of a formula, a TeX-like math list.

namespace Math::detail {

// TeX's atom classes, which decide the spacing between neighbours.
enum class AtomType : std::uint8_t { ord, op, bin, rel, open, close, punct, inner };

// Alphabets of the Unicode mathematical letters; `normal` is TeX's default (italic letters and
// lowercase Greek, upright digits and capital Greek).
enum class MathVariant : std::uint8_t { normal, rm, it, bf, bfit, bb, cal, frak, sf, tt };

// TeX's four styles; the cramped flag is kept alongside (see Typesetter).
enum class StyleLevel : std::uint8_t { display, text, script, scriptScript };

enum class Limits : std::uint8_t { automatic, limits, noLimits };

struct Node;

struct MathList {
    std::vector<Node> items;
};

// One character in math mode.
struct Symbol {
    char32_t codepoint = 0;
    AtomType type = AtomType::ord;
    MathVariant variant = MathVariant::normal;
};

// {...}, \mathop{...}, \operatorname{...}, \sin and the like: a sub-list acting as one atom.
struct Group {
    MathList list;
    AtomType type = AtomType::ord;
    Limits limits = Limits::noLimits;  // for op groups: \lim and \operatorname* take automatic
};

// \sum, \int and the other large operators.
struct BigOperator {
    char32_t codepoint = 0;
    Limits limits = Limits::automatic;
    bool integral = false;  // scripts beside it even in display style, unless \limits
};

struct Scripts {
    MathList nucleus;  // at most one item; empty for a script at the start of a list
    std::optional<MathList> sub;
    std::optional<MathList> sup;
};

struct Fraction {
    MathList numerator;
    MathList denominator;
    bool rule = true;  // false for \binom
    char32_t left = 0;
    char32_t right = 0;
    std::optional<StyleLevel> style;  // \dfrac, \tfrac
};

struct Radical {
    MathList body;
    std::optional<MathList> degree;
};

// \left ... \middle ... \right; 0 stands for the null delimiter ".".
struct LeftRight {
    char32_t left = 0;
    char32_t right = 0;
    MathList body;
};

struct Middle {
    char32_t delimiter = 0;
};

// \big( and its siblings: size 1 to 4.
struct BigDelimiter {
    char32_t delimiter = 0;
    int size = 1;
    AtomType type = AtomType::ord;
};

// \hat, \vec, \widehat, ...: a combining mark over the body.
struct Accent {
    char32_t accent = 0;
    MathList body;
    bool wide = false;
};

// \overline, \underline, \overbrace, \underbrace, \overrightarrow, ...
struct OverUnder {
    enum class Kind : std::uint8_t { overline, underline, overBrace, underBrace, overArrow, underArrow };
    Kind kind = Kind::overline;
    char32_t glyph = 0;  // the brace or arrow
    MathList body;
};

// \overset, \underset, \stackrel, and \xrightarrow-style arrows (base = the stretched arrow).
struct Stack {
    MathList base;
    std::optional<MathList> over;
    std::optional<MathList> under;
    AtomType type = AtomType::ord;
    char32_t arrow = 0;  // nonzero: the base is this arrow, stretched to the labels
};

// A horizontal space in em (of the current style) or in mu (1/18 em, scaled by the style).
struct Space {
    double amount = 0;
    bool mu = false;
};

struct StyleChange {
    StyleLevel level = StyleLevel::text;
};

// Upright text (\text, \mbox, \textbf, ...), possibly holding $...$ math.
struct TextPiece {
    std::string text;  // UTF-8
    bool bold = false;
    bool italic = false;
    bool sans = false;
    bool mono = false;
    std::optional<MathList> math;
};

struct Text {
    std::vector<TextPiece> pieces;
};

struct Boxed {
    MathList body;
};

struct Phantom {
    MathList body;
    bool keepWidth = true;
    bool keepHeight = true;
};

struct Coloured {
    UIKit::CGColor colour;
    MathList body;
};

// A slash through the body (\not before a symbol without its own negated form).
struct Negated {
    MathList body;
};

// Matrices, arrays, aligned, cases, lines broken with "\\", and \substack.
struct Array {
    enum class Kind : std::uint8_t { matrix, smallMatrix, array, aligned, gathered, cases, lines, substack };
    enum class Align : std::uint8_t { left, centre, right };
    struct Column {
        Align align = Align::centre;
        int rulesBefore = 0;  // "|" in an array template
    };
    Kind kind = Kind::matrix;
    std::vector<std::vector<MathList>> rows;
    std::vector<Column> columns;  // array templates; other kinds derive their alignment
    int rulesAfterLast = 0;
    std::vector<int> hlinesBefore;   // per row, plus one after the last
    std::vector<double> extraAfter;  // per row, in em (\\[len])
    char32_t left = 0;
    char32_t right = 0;
    std::optional<StyleLevel> cellStyle;  // forced: \begin{dcases}, smallmatrix
};

struct Node {
    std::variant<Symbol, Group, BigOperator, Scripts, Fraction, Radical, LeftRight, Middle, BigDelimiter,
                 Accent, OverUnder, Stack, Space, StyleChange, Text, Boxed, Phantom, Coloured, Negated, Array>
        value;
};

}  // namespace Math::detail
