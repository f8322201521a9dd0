#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/math/TypesetOptions.hpp"
#include "platform/math/detail/Box.hpp"
#include "platform/math/detail/MathFont.hpp"
#include "platform/math/detail/MathList.hpp"

// Private: a math list to boxes, after TeX's rules for math (The TeXbook, appendix G) with the
// parameters of the font's MATH table.

namespace Math::detail {

class Typesetter {
  public:
    Typesetter(const MathFont& font, double fontSize, double lineSpacing);

    // The formula's box; its top-level list records where an inline formula may break.
    BoxPtr layout(const MathList& list, MathStyle style);

  private:
    struct Style {
        StyleLevel level = StyleLevel::text;
        bool cramped = false;
    };

    struct Atom {
        AtomType type = AtomType::ord;
        BoxPtr box;
        double italic = 0;       // italic correction: part of a letter's width, inside an operator's
        bool character = false;  // a lone glyph: scripts are placed from the baseline
        bool limits = false;     // scripts go above and below
        bool largeOperator = false;
        bool transparent = false;  // explicit spaces: no class, no spacing of their own
        std::optional<char32_t> middle;
        std::optional<UIKit::CGColor> colour;  // set by \color around it (a \middle takes it when sized)
    };

    // Styles and units
    double em(Style style) const;
    double fromUnits(double units, Style style) const;
    double constant(int which, Style style) const;
    static int scriptLevel(Style style);
    static Style superscriptStyle(Style style);
    static Style subscriptStyle(Style style);
    static Style numeratorStyle(Style style);
    static Style denominatorStyle(Style style);
    static Style cramp(Style style);

    // Lists
    BoxPtr hlist(const MathList& list, Style style, bool leadingOrd = false,
                 std::vector<std::size_t>* breaks = nullptr);
    void collectAtoms(const MathList& list, Style& style, std::vector<Atom>& atoms);
    BoxPtr assemble(std::vector<Atom>& atoms, Style style, std::vector<std::size_t>* breaks);
    Atom atom(const Node& node, Style style);

    // Atoms
    Atom symbol(const Symbol& symbol, Style style);
    Atom bigOperator(const BigOperator& op, Style style);
    Atom scripts(const Scripts& scripts, Style style);
    Atom attachScripts(Atom base, const Scripts& scripts, Style style);
    Atom attachLimits(Atom base, const Scripts& scripts, Style style);
    Atom fraction(const Fraction& fraction, Style style);
    Atom radical(const Radical& radical, Style style);
    Atom leftRight(const LeftRight& lr, Style style);
    Atom accent(const Accent& accent, Style style);
    Atom overUnder(const OverUnder& node, Style style);
    Atom stack(const Stack& node, Style style);
    Atom text(const Text& node, Style style);
    Atom boxed(const Boxed& node, Style style);
    Atom negated(const Negated& node, Style style);
    Atom array(const Array& node, Style style);

    // Glyphs and stretching
    BoxPtr glyphBox(unsigned glyph, Style style) const;
    BoxPtr fallbackText(char32_t codepoint, Style style, bool italic) const;
    BoxPtr verticalGlyph(char32_t codepoint, double size, Style style) const;
    BoxPtr horizontalGlyph(char32_t codepoint, double width, Style style) const;
    BoxPtr assembleParts(const std::vector<GlyphPart>& parts, double size, bool vertical, Style style) const;
    // A delimiter of at least this height plus depth, centred on the math axis; 0 is the null
    // delimiter.
    BoxPtr delimiter(char32_t codepoint, double size, Style style) const;
    double delimiterSizeFor(double height, double depth, Style style) const;

    const MathFont& font_;
    double fontSize_;
    double lineSpacing_;
    int depth_ = 0;
};

// A list box of these children, its height and depth taken from them.
BoxPtr makeList(std::vector<Placement> children, double width);
// A filled rectangle (fraction bars, overlines, array rules).
BoxPtr makeRule(double width, double height, double depth);

}  // namespace Math::detail
