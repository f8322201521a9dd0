/*
 * Turns a list of math nodes into a tree of boxes, following TeX's rules with the measures of an
 * OpenType math font. Control runs from layout through hlist: collectAtoms flattens the nodes into
 * atoms, atom dispatches each construct to its own method, and assemble settles the classes, adds
 * the spacing and places the boxes in a row. The construct methods call hlist again for their
 * parts, with a style derived from their own. An atom carries, besides its box, what its
 * surroundings need to know: class, italic correction, whether scripts become limits, and whether
 * spacing looks through it. Vertical positions grow downwards from the baseline, so raising
 * something means a negative y.
 */
#include "platform/math/detail/Typesetter.hpp"

#include <hb-ot.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/foundation/UTF8.hpp"
#include "platform/math/detail/TextShaper.hpp"

namespace Math::detail {

namespace {

// TeX's spacing between atom classes (ord op bin rel open close punct inner): 1 thin, 2 medium,
// 3 thick; negative values only in display and text styles.
constexpr int kSpacing[8][8] = {
    {0, 1, -2, -3, 0, 0, 0, -1},      // ord
    {1, 1, 0, -3, 0, 0, 0, -1},       // op
    {-2, -2, 0, 0, -2, 0, 0, -2},     // bin
    {-3, -3, 0, 0, -3, 0, 0, -3},     // rel
    {0, 0, 0, 0, 0, 0, 0, 0},         // open
    {0, 1, -2, -3, 0, 0, 0, -1},      // close
    {-1, -1, 0, -1, -1, -1, -1, -1},  // punct
    {-1, 1, -2, -3, -1, 0, -1, -1},   // inner
};

// Width of an absent delimiter, and also the margin on both sides of a fraction without
// delimiters.
constexpr double kNullDelimiterSpace = 0.12;  // em
// A delimiter may fall short of its content by the factor or by the shortfall, whichever asks for
// the larger glyph; see delimiterSizeFor.
constexpr double kDelimiterFactor = 0.901;
constexpr double kDelimiterShortfall = 0.5;  // em
constexpr double kRuleThickness = 0.04;      // em, array rules and \boxed
constexpr double kBoxPadding = 0.3;          // em, \boxed
// Ends the search in assembleParts when the extenders add too little length to ever reach the
// size.
constexpr int kMaxExtenderRepeats = 200;

// The Unicode mathematical alphabets.
char32_t styledLetter(char32_t c, MathVariant variant) {
    const bool upper = c >= U'A' && c <= U'Z';
    const bool lower = c >= U'a' && c <= U'z';
    const bool digit = c >= U'0' && c <= U'9';
    const bool greekLower = c >= 0x3B1 && c <= 0x3C9;
    // U+03A2 is an unassigned gap between rho and sigma, so it must not be mapped into an
    // alphabet.
    const bool greekUpper = c >= 0x391 && c <= 0x3A9 && c != 0x3A2;
    // The letters of an alphabet are consecutive, so the offset from A or a carries over: bold C
    // is 0x1D400 + 2 = 0x1D402. Call it only when c is upper or lower, because anything else is
    // taken for a lowercase letter.
    const auto letter = [&](char32_t upperBase, char32_t lowerBase) -> char32_t {
        return upper ? upperBase + (c - U'A') : lowerBase + (c - U'a');
    };
    // The six symbol forms of Greek letters lie outside the run from alpha to omega, but each
    // alphabet holds them side by side in this order. A result of 0 means that c is none of them.
    const auto greekVariant = [&](char32_t base) -> char32_t {
        switch (c) {
            case 0x3F5:
                return base;  // ϵ
            case 0x3D1:
                return base + 1;  // ϑ
            case 0x3F0:
                return base + 2;  // ϰ
            case 0x3D5:
                return base + 3;  // ϕ
            case 0x3F1:
                return base + 4;  // ϱ
            case 0x3D6:
                return base + 5;  // ϖ
            default:
                return 0;
        }
    };
    switch (variant) {
        case MathVariant::normal:
        case MathVariant::it:
            // The italic run has a hole at h: 0x1D44E + 7 is unassigned, and the character is
            // encoded as U+210E. This test must come before the general letter case.
            if (c == U'h') return 0x210E;
            if (upper || lower) return letter(0x1D434, 0x1D44E);
            if (greekLower) return 0x1D6FC + (c - 0x3B1);
            // Capital Greek letters stay upright in the normal variant, as in TeX, and slant only
            // when italic is asked for.
            if (variant == MathVariant::it && greekUpper) return 0x1D6E2 + (c - 0x391);
            if (const char32_t v = greekVariant(0x1D716)) return v;
            if (c == U'ı') return 0x1D6A4;
            if (c == U'ȷ') return 0x1D6A5;
            return c;
        case MathVariant::rm:
            return c;
        case MathVariant::bf:
            if (upper || lower) return letter(0x1D400, 0x1D41A);
            if (digit) return 0x1D7CE + (c - U'0');
            if (greekUpper) return 0x1D6A8 + (c - 0x391);
            if (greekLower) return 0x1D6C2 + (c - 0x3B1);
            if (const char32_t v = greekVariant(0x1D6DC)) return v;
            return c;
        case MathVariant::bfit:
            if (upper || lower) return letter(0x1D468, 0x1D482);
            // Unicode has no bold italic digits, so the upright bold ones serve here.
            if (digit) return 0x1D7CE + (c - U'0');
            if (greekUpper) return 0x1D71C + (c - 0x391);
            if (greekLower) return 0x1D736 + (c - 0x3B1);
            if (const char32_t v = greekVariant(0x1D750)) return v;
            return c;
        case MathVariant::bb:
            // These capitals are encoded among the Letterlike Symbols, and their places in the
            // double-struck run are unassigned. They have to be caught before the arithmetic
            // below.
            switch (c) {
                case U'C':
                    return 0x2102;
                case U'H':
                    return 0x210D;
                case U'N':
                    return 0x2115;
                case U'P':
                    return 0x2119;
                case U'Q':
                    return 0x211A;
                case U'R':
                    return 0x211D;
                case U'Z':
                    return 0x2124;
                default:
                    break;
            }
            if (upper || lower) return letter(0x1D538, 0x1D552);
            if (digit) return 0x1D7D8 + (c - U'0');
            return c;
        case MathVariant::cal:
            // The script alphabet has the same kind of holes, including the three small letters e,
            // g and o.
            switch (c) {
                case U'B':
                    return 0x212C;
                case U'E':
                    return 0x2130;
                case U'F':
                    return 0x2131;
                case U'H':
                    return 0x210B;
                case U'I':
                    return 0x2110;
                case U'L':
                    return 0x2112;
                case U'M':
                    return 0x2133;
                case U'R':
                    return 0x211B;
                case U'e':
                    return 0x212F;
                case U'g':
                    return 0x210A;
                case U'o':
                    return 0x2134;
                default:
                    break;
            }
            if (upper || lower) return letter(0x1D49C, 0x1D4B6);
            return c;
        case MathVariant::frak:
            // The Fraktur holes are all capitals; every small letter follows from the base.
            switch (c) {
                case U'C':
                    return 0x212D;
                case U'H':
                    return 0x210C;
                case U'I':
                    return 0x2111;
                case U'R':
                    return 0x211C;
                case U'Z':
                    return 0x2128;
                default:
                    break;
            }
            if (upper || lower) return letter(0x1D504, 0x1D51E);
            return c;
        case MathVariant::sf:
            if (upper || lower) return letter(0x1D5A0, 0x1D5BA);
            if (digit) return 0x1D7E2 + (c - U'0');
            return c;
        case MathVariant::tt:
            if (upper || lower) return letter(0x1D670, 0x1D68A);
            if (digit) return 0x1D7F6 + (c - U'0');
            return c;
    }
    return c;
}

BoxPtr emptyBox(double width = 0) {
    auto box = std::make_shared<Box>();
    box->width = width;
    return box;
}

// A box moved so that its vertical middle sits on the axis.
BoxPtr centredOnAxis(BoxPtr box, double axis) {
    // The shift is the distance from the axis to the box's middle. With height 8, depth 2 and the
    // axis at 2.5 it is 3 - 2.5 = 0.5 downwards, which leaves height 7.5 and depth 2.5, equally
    // far from the axis.
    const double shift = (box->height - box->depth) / 2 - axis;
    // Read before the box is moved into its placement.
    const double width = box->width;
    return makeList({Placement{0, shift, std::move(box)}}, width);
}

}  // namespace

// Wraps placed children in one box. The width is the caller's word and is not checked against the
// children, which lets accents and phantoms stick out without affecting what follows.
BoxPtr makeList(std::vector<Placement> children, double width) {
    auto box = std::make_shared<Box>();
    box->width = width;
    for (const auto& c : children) {
        // A raised child has a negative y and so adds to the height: height 5 at y = -3 reaches 8
        // above the baseline.
        box->height = std::max(box->height, c.box->height - c.y);
        box->depth = std::max(box->depth, c.box->depth + c.y);
    }
    box->children = std::move(children);
    return box;
}

// The rule covers height above its own baseline and depth below it, so equal halves centre it on
// the y where it is placed.
BoxPtr makeRule(double width, double height, double depth) {
    auto box = std::make_shared<Box>();
    box->kind = Box::Kind::rule;
    box->width = width;
    box->height = height;
    box->depth = depth;
    return box;
}

Typesetter::Typesetter(const MathFont& font, double fontSize, double lineSpacing)
    : font_(font), fontSize_(fontSize), lineSpacing_(lineSpacing) {}

// MARK: styles and units

double Typesetter::em(Style style) const {
    // The two scale-down constants are percentages, not font units, and must therefore bypass
    // constant(). At a font size of 10, a value of 70 gives an em of 7.
    switch (style.level) {
        case StyleLevel::display:
        case StyleLevel::text:
            return fontSize_;
        case StyleLevel::script:
            return fontSize_ * font_.constant(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
        case StyleLevel::scriptScript:
            return fontSize_ * font_.constant(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    }
    return fontSize_;
}

// Scales font design units to the em of the style: 250 units at an em of 10 in a font of 1000
// units per em are 2.5.
double Typesetter::fromUnits(double units, Style style) const {
    return units * em(style) / font_.unitsPerEm();
}

// Suits the constants that are lengths. Percentages have to be read from the font directly, as em
// and radical do.
double Typesetter::constant(int which, Style style) const {
    return fromUnits(font_.constant(which), style);
}

// The number handed to the font's glyph lookup for a style: 0 at full size, 1 in scripts, 2 in
// scripts of scripts.
int Typesetter::scriptLevel(Style style) {
    return style.level == StyleLevel::script ? 1 : style.level == StyleLevel::scriptScript ? 2 : 0;
}

Typesetter::Style Typesetter::superscriptStyle(Style s) {
    // The comparison relies on the levels being ordered from display down to scriptScript. Display
    // and text lead to script, and both script levels lead to scriptScript, where shrinking stops.
    const StyleLevel level = s.level <= StyleLevel::text ? StyleLevel::script : StyleLevel::scriptScript;
    return {level, s.cramped};
}

Typesetter::Style Typesetter::subscriptStyle(Style s) {
    // Subscripts are as small as superscripts but cramped, whatever the style around them.
    return {superscriptStyle(s).level, true};
}

Typesetter::Style Typesetter::numeratorStyle(Style s) {
    // Unlike a script, a numerator shrinks by a single step from display: display gives text, text
    // gives script, and the rest gives scriptScript.
    const StyleLevel level = s.level == StyleLevel::display ? StyleLevel::text
                             : s.level == StyleLevel::text  ? StyleLevel::script
                                                            : StyleLevel::scriptScript;
    return {level, s.cramped};
}

Typesetter::Style Typesetter::denominatorStyle(Style s) {
    // Same size as the numerator, but cramped, so that exponents below the bar are raised less.
    return {numeratorStyle(s).level, true};
}

// Keeps the size. What changes is that attachScripts takes the smaller cramped shift for
// superscripts, and the parts laid out inside inherit this.
Typesetter::Style Typesetter::cramp(Style s) {
    return {s.level, true};
}

// MARK: lists

BoxPtr Typesetter::layout(const MathList& list, MathStyle style) {
    // Only the outermost row collects break positions; the rows inside constructs are laid out
    // without them and stay whole.
    std::vector<std::size_t> breaks;
    const Style root{style == MathStyle::display ? StyleLevel::display : StyleLevel::text, false};
    BoxPtr box = hlist(list, root, false, &breaks);
    if (breaks.empty()) return box;
    // The positions are set on a copy of the row's outer box, not on the box that hlist returned.
    auto withBreaks = std::make_shared<Box>(*box);
    withBreaks->breaks = std::move(breaks);
    return withBreaks;
}

BoxPtr Typesetter::hlist(const MathList& list, Style style, bool leadingOrd,
                         std::vector<std::size_t>* breaks) {
    std::vector<Atom> atoms;
    // An empty ordinary atom in front makes the row behave as if something stood to its left. A
    // leading "=" then gets its thick space, and a leading "+" remains a binary operator.
    if (leadingOrd) atoms.push_back(Atom{AtomType::ord, emptyBox()});
    collectAtoms(list, style, atoms);
    return assemble(atoms, style, breaks);
}

// Appends the atoms of a list in order. The style is an in-out parameter: a style change affects
// the nodes after it, and the caller sees the style in which the list ended.
void Typesetter::collectAtoms(const MathList& list, Style& style, std::vector<Atom>& atoms) {
    for (const Node& node : list.items) {
        if (const auto* change = std::get_if<StyleChange>(&node.value)) {
            // Only the size changes; a row that is cramped stays cramped.
            style = Style{change->level, style.cramped};
            continue;
        }
        if (const auto* coloured = std::get_if<Coloured>(&node.value)) {
            // Each atom keeps its class, so that colour changes no spacing.
            std::vector<Atom> inner;
            Style innerStyle = style;
            collectAtoms(coloured->body, innerStyle, inner);
            for (Atom& a : inner) {
                // An inner colour wins; wrapping each atom once keeps nested colours linear.
                if (!a.colour) {
                    // The colour is also kept on the atom, because leftRight replaces the box of a
                    // \middle delimiter later and has to colour the new one again.
                    a.colour = coloured->colour;
                    auto wrapped = std::make_shared<Box>(*makeList({Placement{0, 0, a.box}}, a.box->width));
                    wrapped->colour = coloured->colour;
                    a.box = std::move(wrapped);
                }
                atoms.push_back(std::move(a));
            }
            // A style change within the coloured body stays in force after it, since colour does
            // not open a group of its own here.
            style = innerStyle;
            continue;
        }
        atoms.push_back(atom(node, style));
    }
}

BoxPtr Typesetter::assemble(std::vector<Atom>& atoms, Style style, std::vector<std::size_t>* breaks) {
    // A binary operator with nothing to bind on one side is an ordinary symbol (rules 5 and 6).
    Atom* previous = nullptr;
    // In "a = -b" the minus follows a relation and becomes ordinary, so it sits tight against b.
    // In "a + + b" the first plus stays binary and the second one turns ordinary. Earlier
    // corrections count, because previous points at the atom already changed.
    for (Atom& a : atoms) {
        // Spaces are looked through: "= \, -b" treats the minus just as "= -b" does.
        if (a.transparent) continue;
        if (a.type == AtomType::bin) {
            if (!previous || previous->type == AtomType::bin || previous->type == AtomType::op ||
                previous->type == AtomType::rel || previous->type == AtomType::open ||
                previous->type == AtomType::punct)
                a.type = AtomType::ord;
        }
        // The operator can lack its right side too. This shows only when the next atom arrives, so
        // the previous one is changed in arrears.
        if ((a.type == AtomType::rel || a.type == AtomType::close || a.type == AtomType::punct) && previous &&
            previous->type == AtomType::bin)
            previous->type = AtomType::ord;
        previous = &a;
    }
    // A row ending in a binary operator has nothing on its right either.
    if (previous && previous->type == AtomType::bin) previous->type = AtomType::ord;

    const bool scriptStyle = style.level >= StyleLevel::script;
    // Spacing is counted in mu, of which 18 make an em.
    const double mu = em(style) / 18;
    std::vector<Placement> children;
    children.reserve(atoms.size());
    double x = 0;
    // The last atom that counts for spacing. Transparent ones do not replace it, so an explicit
    // space adds to the space between the classes around it instead of cancelling it.
    const Atom* last = nullptr;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const Atom& a = atoms[i];
        if (!a.transparent && last) {
            // The enumerators of AtomType index the table directly, so their order must match its
            // rows and columns.
            const int s = kSpacing[static_cast<int>(last->type)][static_cast<int>(a.type)];
            const int kind = std::abs(s);
            // Steps 1, 2 and 3 stand for 3, 4 and 5 mu. An ordinary atom followed by a binary
            // operator gives -2, which at an em of 10 is 4 * 10 / 18 = 2.22; in script styles the
            // negative entry gives nothing.
            if (kind != 0 && (s > 0 || !scriptStyle)) x += (kind == 1 ? 3 : kind == 2 ? 4 : 5) * mu;
        }
        // A line may break after a relation or a binary operator, but not between two relations.
        // The current child is not yet pushed, so the index names the child before it: "a = b + c"
        // records 1 and 3.
        if (breaks && last && !a.transparent && a.type != AtomType::rel &&
            (last->type == AtomType::rel || last->type == AtomType::bin) && !children.empty())
            breaks->push_back(children.size() - 1);
        children.push_back(Placement{x, 0, a.box});
        x += a.box->width;
        if (!a.transparent) last = &a;
    }
    if (breaks) {
        // A break is after the last non-space child before the next atom.
        for (auto& b : *breaks) {
            while (b > 0 && atoms[b].transparent) --b;
        }
        // The positions come in rising order, so comparing neighbours is enough to drop
        // duplicates.
        breaks->erase(std::unique(breaks->begin(), breaks->end()), breaks->end());
    }
    return makeList(std::move(children), x);
}

Typesetter::Atom Typesetter::atom(const Node& node, Style style) {
    return std::visit(
        [&](const auto& n) -> Atom {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, Symbol>) {
                return symbol(n, style);
            } else if constexpr (std::is_same_v<T, Group>) {
                Atom a{n.type, hlist(n.list, style)};
                // Only operator-class groups take limits: on request in any style, and
                // automatically only in display style.
                a.limits = n.type == AtomType::op &&
                           (n.limits == Limits::limits ||
                            (n.limits == Limits::automatic && style.level == StyleLevel::display));
                return a;
            } else if constexpr (std::is_same_v<T, BigOperator>) {
                return bigOperator(n, style);
            } else if constexpr (std::is_same_v<T, Scripts>) {
                return scripts(n, style);
            } else if constexpr (std::is_same_v<T, Fraction>) {
                return fraction(n, style);
            } else if constexpr (std::is_same_v<T, Radical>) {
                return radical(n, style);
            } else if constexpr (std::is_same_v<T, LeftRight>) {
                return leftRight(n, style);
            } else if constexpr (std::is_same_v<T, Middle>) {
                Atom a{AtomType::rel, delimiter(n.delimiter, 0, style)};
                a.middle = n.delimiter;
                return a;
            } else if constexpr (std::is_same_v<T, BigDelimiter>) {
                // amsmath's 1.2, 1.8, 2.4 and 3 times a little under an em, so that each size
                // picks its own variant of the font's delimiters.
                static constexpr double sizes[] = {1.14, 1.71, 2.28, 2.85};
                // The clamp keeps the index inside the table for any size number. Size 3 at an em
                // of 10 asks for 22.8.
                const double size = sizes[std::clamp(n.size, 1, 4) - 1] * em(style);
                return Atom{n.type, delimiter(n.delimiter, size, style)};
            } else if constexpr (std::is_same_v<T, Accent>) {
                return accent(n, style);
            } else if constexpr (std::is_same_v<T, OverUnder>) {
                return overUnder(n, style);
            } else if constexpr (std::is_same_v<T, Stack>) {
                return stack(n, style);
            } else if constexpr (std::is_same_v<T, Space>) {
                // An amount in mu is divided by 18, otherwise it is in ems: 3 mu at an em of 10
                // are 1.67. The width may be negative, which pulls the following atoms back.
                Atom a{AtomType::ord, emptyBox(n.mu ? n.amount * em(style) / 18 : n.amount * em(style))};
                a.transparent = true;
                return a;
            } else if constexpr (std::is_same_v<T, StyleChange>) {
                // collectAtoms consumes style changes itself, so this case serves nodes passed
                // here directly, such as the nucleus in scripts. It then yields a box without
                // width.
                Atom a{AtomType::ord, emptyBox()};
                a.transparent = true;
                return a;
            } else if constexpr (std::is_same_v<T, Text>) {
                return text(n, style);
            } else if constexpr (std::is_same_v<T, Boxed>) {
                return boxed(n, style);
            } else if constexpr (std::is_same_v<T, Phantom>) {
                BoxPtr body = hlist(n.body, style);
                auto box =
                    std::make_shared<Box>(*makeList({Placement{0, 0, body}}, n.keepWidth ? body->width : 0));
                // The body is still in the tree, but marked as hidden. The flag sits on a wrapper,
                // and so do the dimensions zeroed below, which leaves the body's own box
                // untouched.
                box->hidden = true;
                if (!n.keepHeight) box->height = box->depth = 0;
                return Atom{AtomType::ord, std::move(box)};
            } else if constexpr (std::is_same_v<T, Coloured>) {
                // Reached when the node does not go through collectAtoms, for example as a
                // nucleus. The coloured body then counts as a single ordinary atom.
                auto box = std::make_shared<Box>(*hlist(n.body, style));
                box->colour = n.colour;
                return Atom{AtomType::ord, std::move(box)};
            } else if constexpr (std::is_same_v<T, Negated>) {
                return negated(n, style);
            } else {
                // Makes the compiler reject a new node type that has no branch above.
                static_assert(std::is_same_v<T, Array>);
                return array(n, style);
            }
        },
        node.value);
}

// MARK: glyphs

BoxPtr Typesetter::glyphBox(unsigned glyph, Style style) const {
    // Ascent and descent are both counted away from the baseline, so the descent becomes the depth
    // without a change of sign.
    const GlyphMetrics m = font_.metrics(glyph);
    auto box = std::make_shared<Box>();
    box->kind = Box::Kind::glyph;
    box->glyph = glyph;
    box->size = em(style);
    box->width = fromUnits(m.advance, style);
    box->height = fromUnits(m.ascent, style);
    box->depth = fromUnits(m.descent, style);
    return box;
}

// The result is a text box instead of a glyph box, which callers that read glyph metrics must tell
// apart by its kind.
BoxPtr Typesetter::fallbackText(char32_t codepoint, Style style, bool italic) const {
    TextStyle textStyle;
    textStyle.italic = italic;
    std::string text;
    Foundation::appendUTF8(text, codepoint);
    return TextShaper::shape(text, em(style), textStyle);
}

Typesetter::Atom Typesetter::symbol(const Symbol& s, Style style) {
    const char32_t styled = styledLetter(s.codepoint, s.variant);
    // Glyph 0 means that the font lacks the character. The styled form is tried first, then the
    // plain character, and last the text fonts, so a missing alphabet costs the style but not the
    // letter.
    unsigned glyph = font_.glyph(styled, scriptLevel(style));
    if (!glyph && styled != s.codepoint) glyph = font_.glyph(s.codepoint, scriptLevel(style));
    if (!glyph) {
        // Characters the math font lacks (other scripts, rare symbols) come from the text fonts.
        return Atom{s.type, fallbackText(s.codepoint, style, false)};
    }
    const GlyphMetrics m = font_.metrics(glyph);
    BoxPtr box = glyphBox(glyph, style);
    const double italic = fromUnits(m.italic, style);
    Atom a{s.type, box};
    if (italic > 0) {
        // A slanted letter leans out of its advance, so the box is widened by the correction. With
        // advance 5 and correction 0.8, a superscript starts at 5.8, while attachScripts takes the
        // 0.8 off again and starts the subscript at 5.
        a.box = makeList({Placement{0, 0, box}}, box->width + italic);
        a.italic = italic;
    }
    // Marks a single glyph, whose scripts sit at the font's standard shifts instead of hanging
    // from the box's top and bottom. Text from the fallback fonts is not marked.
    a.character = true;
    return a;
}

Typesetter::Atom Typesetter::bigOperator(const BigOperator& op, Style style) {
    unsigned glyph = font_.glyph(op.codepoint, scriptLevel(style));
    if (!glyph) return Atom{AtomType::op, fallbackText(op.codepoint, style, false)};
    const bool display = style.level == StyleLevel::display;
    if (display) {
        const double minHeight = constant(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT, style);
        const auto variants = font_.variants(glyph, true);
        // Variants are listed from small to large, so the first one that is tall enough wins. If
        // none is, the loop leaves the largest one chosen.
        for (const auto& v : variants) {
            glyph = v.glyph;
            if (fromUnits(v.advance, style) >= minHeight) break;
        }
    }
    BoxPtr box = glyphBox(glyph, style);
    const double italic = fromUnits(font_.metrics(glyph).italic, style);
    Atom a{AtomType::op};
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    // Unlike a letter's, an operator's italic correction lies inside its advance: it moves the
    // subscript left rather than widening the box.
    a.box = centredOnAxis(box, axis);
    a.italic = italic;
    a.largeOperator = true;
    // Integrals keep their bounds at the side even in display style, unless limits are asked for
    // explicitly.
    a.limits = op.limits == Limits::limits || (op.limits == Limits::automatic && display && !op.integral);
    return a;
}

// MARK: scripts

Typesetter::Atom Typesetter::scripts(const Scripts& s, Style style) {
    // Only the first item of the nucleus is set, so several atoms have to come wrapped in a Group.
    // An empty nucleus, as in "{}^2", gives an empty box to hang the scripts on.
    Atom base =
        s.nucleus.items.empty() ? Atom{AtomType::ord, emptyBox()} : atom(s.nucleus.items.front(), style);
    // With scripts attached, a space becomes a visible part of the formula and has to take part in
    // the spacing.
    if (base.transparent) base = Atom{AtomType::ord, base.box};
    // The nucleus has already decided, from its kind and the style, whether its scripts go above
    // and below or to the side.
    if (base.limits) return attachLimits(std::move(base), s, style);
    return attachScripts(std::move(base), s, style);
}

Typesetter::Atom Typesetter::attachScripts(Atom base, const Scripts& s, Style style) {
    const Style supStyle = superscriptStyle(style);
    const Style subStyle = subscriptStyle(style);
    BoxPtr sup = s.sup ? hlist(*s.sup, supStyle) : nullptr;
    BoxPtr sub = s.sub ? hlist(*s.sub, subStyle) : nullptr;

    const Box& nucleus = *base.box;
    double u = 0, v = 0;
    if (!base.character) {
        // The scripts of a composite nucleus hang from its edges: the taller the box, the higher u
        // starts, and the deeper the box, the lower v. For a single character both start at 0.
        u = nucleus.height - constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX, supStyle);
        v = nucleus.depth + constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN, subStyle);
    }
    if (sup) {
        const double shiftUp = constant(style.cramped ? HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED
                                                      : HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP,
                                        style);
        // The largest of three demands: the nucleus's height, the font's standard shift, and
        // enough room that the superscript's bottom stays above its minimum.
        u = std::max({u, shiftUp, sup->depth + constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, style)});
    }
    if (sub) {
        v = std::max(v, constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, style));
        // A lone subscript is pushed down until its top is no higher than the font allows. With a
        // superscript present, the gap rule below takes over.
        if (!sup) v = std::max(v, sub->height - constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, style));
    }
    if (sup && sub) {
        const double gapMin = constant(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN, style);
        // Superscript bottom minus subscript top, both measured above the baseline. With u = 4, no
        // depth, v = 1.5 and a subscript 4.5 high, the gap is 4 - 3 = 1.
        const double gap = (u - sup->depth) - (sub->height - v);
        if (gap < gapMin) {
            double needed = gapMin - gap;
            const double bottomMax =
                constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT, style);
            // The superscript rises first, but its bottom goes no higher than bottomMax; the
            // subscript drops by the rest. If 1 is missing and bottomMax is 4.4, the u of 4 grows
            // by 0.4 and v by 0.6. The clamp's lower bound keeps a superscript that is already
            // higher from being lowered.
            const double raise = std::clamp(bottomMax - (u - sup->depth), 0.0, needed);
            u += raise;
            needed -= raise;
            v += needed;
        }
    }
    const double supX = nucleus.width;
    // The subscript moves left by the italic correction. For an integral sign this tucks it under
    // the slant, for a letter it undoes the widening made in symbol.
    const double subX = nucleus.width - base.italic;
    std::vector<Placement> children{Placement{0, 0, base.box}};
    double width = nucleus.width;
    if (sup) {
        children.push_back(Placement{supX, -u, sup});
        width = std::max(width, supX + sup->width);
    }
    if (sub) {
        children.push_back(Placement{subX, v, sub});
        width = std::max(width, subX + sub->width);
    }
    width += constant(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT, style);
    // Class and box carry over, but not the character mark or the correction, so further scripts
    // treat the result as a plain box.
    Atom a{base.type, makeList(std::move(children), width)};
    return a;
}

Typesetter::Atom Typesetter::attachLimits(Atom base, const Scripts& s, Style style) {
    const Style supStyle = superscriptStyle(style);
    const Style subStyle = subscriptStyle(style);
    BoxPtr sup = s.sup ? hlist(*s.sup, supStyle) : nullptr;
    BoxPtr sub = s.sub ? hlist(*s.sub, subStyle) : nullptr;
    // The correction that symbol added to a letter is left out, so the limits centre on its
    // advance. A large operator's width never included one.
    const double baseWidth = base.largeOperator ? base.box->width : base.box->width - base.italic;
    double width = baseWidth;
    if (sup) width = std::max(width, sup->width);
    if (sub) width = std::max(width, sub->width);
    std::vector<Placement> children{Placement{(width - baseWidth) / 2, 0, base.box}};
    if (sup) {
        // The gap has a minimum of its own and must also lift the baseline far enough. With
        // minimum gap 1.1, minimum rise 2 and depth 0.5 it is max(1.1, 1.5) = 1.5, which puts the
        // baseline 2 above the operator.
        const double gap =
            std::max(constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, style),
                     constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN, style) - sup->depth);
        // Half the italic correction moves the upper limit right, and the lower one left by as
        // much, so that both follow the operator's slant.
        children.push_back(Placement{(width - sup->width) / 2 + base.italic / 2,
                                     -(base.box->height + gap + sup->depth), sup});
    }
    if (sub) {
        const double gap =
            std::max(constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, style),
                     constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN, style) - sub->height);
        children.push_back(
            Placement{(width - sub->width) / 2 - base.italic / 2, base.box->depth + gap + sub->height, sub});
    }
    // Limits sticking out to the left of the operator's centre must not push into the atom before.
    double minX = 0;
    // With a correction of 2, a lower limit as wide as the whole box starts at x = -1. Everything
    // then moves right by 1 to begin at 0.
    for (const auto& c : children) minX = std::min(minX, c.x);
    double maxX = width;
    // The width must be taken after the move, because an upper limit may now end beyond the width
    // computed before.
    for (auto& c : children) {
        c.x -= minX;
        maxX = std::max(maxX, c.x + c.box->width);
    }
    return Atom{base.type, makeList(std::move(children), maxX)};
}

// MARK: fractions and radicals

Typesetter::Atom Typesetter::fraction(const Fraction& f, Style outer) {
    // A fraction can set its own size, which then governs its shifts, gaps and delimiters as well.
    // Crampedness still comes from outside.
    const Style style = f.style ? Style{*f.style, outer.cramped} : outer;
    BoxPtr num = hlist(f.numerator, numeratorStyle(style));
    BoxPtr den = hlist(f.denominator, denominatorStyle(style));
    const bool display = style.level == StyleLevel::display;
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    double numShift = 0, denShift = 0;
    double thickness = 0;
    if (f.rule) {
        thickness = constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, style);
        numShift = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP
                                    : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP,
                            style);
        denShift = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN
                                    : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN,
                            style);
        const double numGap = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                               : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN,
                                       style);
        const double denGap = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                                               : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN,
                                       style);
        // The numerator's bottom has to clear the top of the bar. With axis 2.5, thickness 0.4,
        // gap 1.2 and depth 2 the shift is at least 2.5 + 0.2 + 1.2 + 2 = 5.9. The denominator's
        // formula mirrors this below the axis.
        numShift = std::max(numShift, axis + thickness / 2 + numGap + num->depth);
        denShift = std::max(denShift, den->height + denGap + thickness / 2 - axis);
    } else {
        numShift = constant(display ? HB_OT_MATH_CONSTANT_STACK_TOP_DISPLAY_STYLE_SHIFT_UP
                                    : HB_OT_MATH_CONSTANT_STACK_TOP_SHIFT_UP,
                            style);
        denShift = constant(display ? HB_OT_MATH_CONSTANT_STACK_BOTTOM_DISPLAY_STYLE_SHIFT_DOWN
                                    : HB_OT_MATH_CONSTANT_STACK_BOTTOM_SHIFT_DOWN,
                            style);
        const double gapMin = constant(
            display ? HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN : HB_OT_MATH_CONSTANT_STACK_GAP_MIN,
            style);
        const double gap = (numShift - num->depth) - (den->height - denShift);
        if (gap < gapMin) {
            // Without a bar the two parts share the missing distance: a gap of 1 where 3 is
            // required moves each of them by 1.
            numShift += (gapMin - gap) / 2;
            denShift += (gapMin - gap) / 2;
        }
    }
    const double inner = std::max(num->width, den->width);
    // One delimiter is enough. The other may be 0, and delimiter() then supplies the null space
    // that pad would have given.
    const bool delimited = f.left || f.right;
    const double pad = delimited ? 0 : kNullDelimiterSpace * em(style);
    std::vector<Placement> children{
        Placement{pad + (inner - num->width) / 2, -numShift, num},
        Placement{pad + (inner - den->width) / 2, denShift, den},
    };
    // Half the thickness on each side centres the bar on the axis, where a minus sign next to the
    // fraction also sits.
    if (f.rule) children.push_back(Placement{pad, -axis, makeRule(inner, thickness / 2, thickness / 2)});
    BoxPtr stackBox = makeList(std::move(children), inner + 2 * pad);
    if (!delimited) return Atom{AtomType::inner, stackBox};
    const double size = delimiterSizeFor(stackBox->height, stackBox->depth, style);
    BoxPtr left = delimiter(f.left, size, style);
    BoxPtr right = delimiter(f.right, size, style);
    const double width = left->width + stackBox->width + right->width;
    return Atom{AtomType::inner, makeList({Placement{0, 0, left}, Placement{left->width, 0, stackBox},
                                           Placement{left->width + stackBox->width, 0, right}},
                                          width)};
}

Typesetter::Atom Typesetter::radical(const Radical& r, Style style) {
    // The body is cramped, so that exponents keep closer under the rule.
    BoxPtr body = hlist(r.body, cramp(style));
    const double thickness = constant(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, style);
    double gap =
        constant(style.level == StyleLevel::display ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP
                                                    : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP,
                 style);
    const double extra = constant(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, style);
    const double target = body->height + body->depth + gap + thickness;
    BoxPtr sign = verticalGlyph(U'√', target, style);
    const double signSize = sign->height + sign->depth;
    // Glyphs come in steps, so the sign is often taller than needed; half the excess goes above
    // the body and half below. For a body of 7 + 2, gap 1 and rule 0.4 the target is 10.4. A sign
    // of 12 raises the gap to 1.8, and the sign ends 0.8 below the body.
    if (signSize > target) gap += (signSize - target) / 2;
    const double ruleTop = body->height + gap + thickness;

    double x = 0;
    std::vector<Placement> children;
    if (r.degree) {
        // The degree is set at the smallest size whatever the style of the radical.
        BoxPtr degree = hlist(*r.degree, Style{StyleLevel::scriptScript, false});
        const double before = constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, style);
        const double after = constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, style);
        const double raise = font_.constant(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0;
        const double bottom = ruleTop - signSize;
        // The raise is a share of the sign's own height, counted from its bottom. With the rule's
        // top at 9.2, a sign of 12 and 60 percent, the degree's lower edge lies at -2.8 + 7.2 =
        // 4.4; adding its depth gives the baseline.
        const double degreeBaseline = bottom + raise * signSize + degree->depth;
        children.push_back(Placement{std::max(0.0, before), -degreeBaseline, degree});
        // The kern after the degree is usually negative and draws the sign under it. For a very
        // narrow degree the sum could fall below 0, and the sign would start outside the box.
        x = std::max(0.0, before + degree->width + after);
    }
    // Lines the sign's top up with the top of the rule, wherever the glyph's own baseline lies.
    children.push_back(Placement{x, sign->height - ruleTop, sign});
    x += sign->width;
    children.push_back(Placement{x, -(ruleTop - thickness), makeRule(body->width, thickness, 0)});
    children.push_back(Placement{x, 0, body});
    auto box = std::make_shared<Box>(*makeList(std::move(children), x + body->width));
    // The extra ascender is white space above the rule. It enlarges the box without moving
    // anything in it.
    box->height = std::max(box->height, ruleTop + extra);
    return Atom{AtomType::ord, std::move(box)};
}

// MARK: delimiters

double Typesetter::delimiterSizeFor(double height, double depth, Style style) const {
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    // Delimiters are symmetric about the axis, so the side reaching farther from it decides for
    // both.
    const double delta = std::max(height - axis, depth + axis);
    // With height 12, depth 7, axis 2.5 and an em of 10, delta is 9.5 and the two demands are 17.1
    // and 14. For large content the shortfall rules: a span of 100 asks for 95, not 90.1.
    return std::max(2 * delta * kDelimiterFactor, 2 * delta - kDelimiterShortfall * em(style));
}

BoxPtr Typesetter::delimiter(char32_t codepoint, double size, Style style) const {
    if (codepoint == 0) return emptyBox(kNullDelimiterSpace * em(style));
    BoxPtr glyph = verticalGlyph(codepoint, size, style);
    // Glyphs of different sizes have different baselines; centring puts them all at the same
    // height as the content they enclose.
    return centredOnAxis(std::move(glyph), constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style));
}

// Finds a glyph at least as tall as size: first among the ready-made variants, then by assembling
// parts, and failing both it returns the largest variant there is. Callers must accept a box
// smaller than size, and a character from the text fonts ignores size altogether.
BoxPtr Typesetter::verticalGlyph(char32_t codepoint, double size, Style style) const {
    const unsigned base = font_.glyph(codepoint, 0);
    if (!base) return fallbackText(codepoint, style, false);
    const auto variants = font_.variants(base, true);
    unsigned chosen = base;
    for (const auto& v : variants) {
        chosen = v.glyph;
        if (fromUnits(v.advance, style) >= size) return glyphBox(chosen, style);
    }
    // A font without variants for this character may still have a base glyph that is tall enough,
    // which saves the assembly.
    if (variants.empty()) {
        const GlyphMetrics m = font_.metrics(base);
        if (fromUnits(m.ascent + m.descent, style) >= size) return glyphBox(base, style);
    }
    const auto parts = font_.assembly(base, true);
    if (!parts.empty()) return assembleParts(parts, size, true, style);
    return glyphBox(chosen, style);
}

// The counterpart of verticalGlyph for widths. The box may be one glyph, a list of parts or text,
// so accent checks its kind before it reads glyph metrics.
BoxPtr Typesetter::horizontalGlyph(char32_t codepoint, double width, Style style) const {
    const unsigned base = font_.glyph(codepoint, 0);
    if (!base) return fallbackText(codepoint, style, false);
    const auto variants = font_.variants(base, false);
    unsigned chosen = base;
    for (const auto& v : variants) {
        chosen = v.glyph;
        if (fromUnits(v.advance, style) >= width) return glyphBox(chosen, style);
    }
    if (variants.empty() && fromUnits(font_.metrics(base).advance, style) >= width)
        return glyphBox(base, style);
    const auto parts = font_.assembly(base, false);
    if (!parts.empty()) return assembleParts(parts, width, false, style);
    return glyphBox(chosen, style);
}

BoxPtr Typesetter::assembleParts(const std::vector<GlyphPart>& parts, double size, bool vertical,
                                 Style style) const {
    // The font demands at least this much overlap at each joint, so that no seam shows.
    const double minOverlap = fromUnits(font_.minConnectorOverlap(vertical), style);
    // The fewest repeats of the extenders that reach the size.
    std::vector<GlyphPart> chosen;
    // With two ends of 5, an extender of 3, overlap 0.5 and size 14, the lengths for 0, 1 and 2
    // repeats are 9.5, 12 and 14.5, so two repeats are used. All extenders repeat equally often,
    // which keeps a brace's middle part in the middle.
    for (int repeats = 0; repeats <= kMaxExtenderRepeats; ++repeats) {
        chosen.clear();
        for (const auto& p : parts) {
            const int count = p.extender ? repeats : 1;
            for (int k = 0; k < count; ++k) chosen.push_back(p);
        }
        // An assembly made of extenders alone has no parts at zero repeats. Skipping it also keeps
        // size() - 1 from wrapping around.
        if (chosen.empty()) continue;
        double total = 0;
        for (const auto& p : chosen) total += fromUnits(p.fullAdvance, style);
        total -= minOverlap * static_cast<double>(chosen.size() - 1);
        if (total >= size) break;
    }
    if (chosen.empty()) return emptyBox();
    double sum = 0;
    // The largest overlap that every joint allows: the shorter of the two connectors that meet
    // there, and the smallest of these over all joints.
    double maxOverlap = 1e9;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        sum += fromUnits(chosen[i].fullAdvance, style);
        if (i + 1 < chosen.size())
            maxOverlap = std::min(
                maxOverlap, fromUnits(std::min(chosen[i].endConnector, chosen[i + 1].startConnector), style));
    }
    double overlap = minOverlap;
    if (chosen.size() > 1) {
        // The surplus is spread over the joints. In the example above, (16 - 14) / 3 = 0.67 brings
        // the length down to exactly 14, provided the connectors are long enough. The inner max
        // keeps the bounds in order, which std::clamp requires.
        overlap = std::clamp((sum - size) / static_cast<double>(chosen.size() - 1), minOverlap,
                             std::max(minOverlap, maxOverlap));
    }
    std::vector<Placement> children;
    double offset = 0;
    double thickness = 0;
    for (const auto& p : chosen) {
        BoxPtr g = glyphBox(p.glyph, style);
        if (vertical) {
            // Vertical parts are listed from bottom to top. Adding the glyph's depth puts its
            // lower edge, not its baseline, at the offset.
            children.push_back(Placement{0, -(offset + g->depth), g});
            thickness = std::max(thickness, g->width);
        } else {
            children.push_back(Placement{offset, 0, g});
        }
        offset += fromUnits(p.fullAdvance, style) - overlap;
    }
    // The loop took off one overlap after the last part, where there is no joint.
    const double extent = offset + overlap;
    if (vertical) return makeList(std::move(children), thickness);
    return makeList(std::move(children), extent);
}

// Works in two passes, because the delimiters depend on the body's height and \middle delimiters
// are part of the body. The atoms are collected and measured first, then the middles are replaced,
// and only then is the row assembled, since their new widths move what follows.
Typesetter::Atom Typesetter::leftRight(const LeftRight& lr, Style style) {
    std::vector<Atom> atoms;
    Style inner = style;
    collectAtoms(lr.body, inner, atoms);
    double height = 0, depth = 0;
    for (const Atom& a : atoms) {
        if (a.middle) continue;
        height = std::max(height, a.box->height);
        depth = std::max(depth, a.box->depth);
    }
    const double size = delimiterSizeFor(height, depth, style);
    for (Atom& a : atoms) {
        if (!a.middle) continue;
        BoxPtr d = delimiter(*a.middle, size, style);
        if (a.colour) {
            auto wrapped = std::make_shared<Box>(*makeList({Placement{0, 0, d}}, d->width));
            wrapped->colour = a.colour;
            d = std::move(wrapped);
        }
        a.box = std::move(d);
    }
    // The body is assembled on its own, so a minus right after the left delimiter has nothing
    // before it and becomes ordinary.
    BoxPtr body = assemble(atoms, style, nullptr);
    BoxPtr left = delimiter(lr.left, size, style);
    BoxPtr right = delimiter(lr.right, size, style);
    // The delimiters take the classes of open and close atoms around the body.
    std::vector<Atom> outer{Atom{AtomType::open, left}, Atom{AtomType::ord, body},
                            Atom{AtomType::close, right}};
    if (lr.body.items.empty()) outer.erase(outer.begin() + 1);
    BoxPtr box = assemble(outer, style, nullptr);
    // To its neighbours the whole construct is one inner atom, with the thin spaces that this
    // class brings.
    return Atom{AtomType::inner, box};
}

// MARK: accents, over- and underlines, stacks

Typesetter::Atom Typesetter::accent(const Accent& a, Style style) {
    const Style baseStyle = cramp(style);
    Atom baseAtom{AtomType::ord, hlist(a.body, baseStyle)};
    unsigned baseGlyph = 0;
    if (a.body.items.size() == 1) {
        // A lone symbol is set again through symbol, which yields its italic correction, and its
        // glyph gives the font's own attachment point. Any other body is accented at its middle.
        if (const auto* s = std::get_if<Symbol>(&a.body.items[0].value)) {
            baseGlyph = font_.glyph(styledLetter(s->codepoint, s->variant), scriptLevel(style));
            baseAtom = symbol(*s, baseStyle);
        }
    }
    const BoxPtr& base = baseAtom.box;
    unsigned glyph = font_.glyph(a.accent, scriptLevel(style));
    // Without a glyph for the accent the base is returned bare.
    if (!glyph) return baseAtom;
    BoxPtr mark;
    if (a.wide) {
        mark = horizontalGlyph(a.accent, base->width, style);
        // The attachment point has to come from the variant really chosen. For an assembled mark,
        // the middle is used instead.
        if (mark->kind == Box::Kind::glyph) glyph = mark->glyph;
    } else {
        mark = glyphBox(glyph, style);
    }
    // The two attachment points are brought together: 3.2 on the base and 1.5 on the mark put the
    // mark at x = 1.7.
    const double baseAttach = baseGlyph ? fromUnits(font_.metrics(baseGlyph).topAccent, style)
                                        : (base->width - baseAtom.italic) / 2;
    const double markAttach =
        mark->kind == Box::Kind::glyph ? fromUnits(font_.metrics(glyph).topAccent, style) : mark->width / 2;
    const double accentBase = constant(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT, style);
    // The font draws its accents for bases up to accentBase high. A base of 7 with an accentBase
    // of 4.5 lifts the mark by 2.5, while lower bases leave it where it is.
    const double raise = std::max(0.0, base->height - accentBase);
    std::vector<Placement> children{Placement{0, 0, base}, Placement{baseAttach - markAttach, -raise, mark}};
    // The base's width is kept, so a wide mark overhangs and the spacing is that of the bare
    // letter.
    Atom result{AtomType::ord, makeList(std::move(children), base->width)};
    // Passed on so that a subscript on the accented letter still moves in by the correction.
    result.italic = baseAtom.italic;
    return result;
}

Typesetter::Atom Typesetter::overUnder(const OverUnder& node, Style style) {
    using K = OverUnder::Kind;
    switch (node.kind) {
        case K::overline: {
            BoxPtr body = hlist(node.body, cramp(style));
            const double gap = constant(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, style);
            const double t = constant(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS, style);
            const double extra = constant(HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER, style);
            auto box = std::make_shared<Box>(*makeList(
                {Placement{0, 0, body}, Placement{0, -(body->height + gap), makeRule(body->width, t, 0)}},
                body->width));
            // Space above the line, so that something stacked on top does not touch it. The
            // underline does the same with its depth.
            box->height += extra;
            return Atom{AtomType::ord, std::move(box)};
        }
        case K::underline: {
            BoxPtr body = hlist(node.body, style);
            const double gap = constant(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP, style);
            const double t = constant(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS, style);
            const double extra = constant(HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER, style);
            auto box = std::make_shared<Box>(*makeList(
                {Placement{0, 0, body}, Placement{0, body->depth + gap, makeRule(body->width, 0, t)}},
                body->width));
            box->depth += extra;
            return Atom{AtomType::ord, std::move(box)};
        }
        case K::overBrace:
        case K::underBrace:
        case K::overArrow:
        case K::underArrow: {
            const bool over = node.kind == K::overBrace || node.kind == K::overArrow;
            const bool brace = node.kind == K::overBrace || node.kind == K::underBrace;
            BoxPtr body = hlist(node.body, over ? cramp(style) : style);
            BoxPtr mark = horizontalGlyph(node.glyph, body->width, style);
            // The constants are named from the stretched glyph's view: for a brace above the body,
            // the gap in question is the one below the brace. Arrows sit closer, at half the
            // overline's gap.
            const double gap = brace ? constant(over ? HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_BELOW_MIN
                                                     : HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_ABOVE_MIN,
                                                style)
                                     : constant(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, style) / 2;
            const double width = std::max(body->width, mark->width);
            std::vector<Placement> children{Placement{(width - body->width) / 2, 0, body}};
            if (over)
                children.push_back(
                    Placement{(width - mark->width) / 2, -(body->height + gap + mark->depth), mark});
            else
                children.push_back(
                    Placement{(width - mark->width) / 2, body->depth + gap + mark->height, mark});
            Atom a{AtomType::ord, makeList(std::move(children), width)};
            // Scripts on a brace are its label and belong above or below it, in every style. The
            // operator class belongs to that too, and brings an operator's spacing.
            a.limits = brace;
            if (brace) a.type = AtomType::op;
            return a;
        }
    }
    return Atom{AtomType::ord, emptyBox()};
}

Typesetter::Atom Typesetter::stack(const Stack& node, Style style) {
    const Style overStyle = superscriptStyle(style);
    const Style underStyle = subscriptStyle(style);
    BoxPtr over = node.over ? hlist(*node.over, overStyle) : nullptr;
    BoxPtr under = node.under ? hlist(*node.under, underStyle) : nullptr;
    BoxPtr base;
    double gapAbove = 0, gapBelow = 0;
    if (node.arrow) {
        double labels = 0;
        if (over) labels = std::max(labels, over->width);
        if (under) labels = std::max(labels, under->width);
        // The arrow grows with the wider label and leaves 0.3 em free at both its ends, but is
        // never asked to be shorter than 1.2 em. At an em of 10, a label of 20 asks for 26, and no
        // label for 12.
        base = horizontalGlyph(node.arrow, std::max(labels + 0.6 * em(style), 1.2 * em(style)), style);
        gapAbove = constant(HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_BELOW_MIN, style);
        gapBelow = constant(HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_ABOVE_MIN, style);
    } else {
        base = hlist(node.base, style);
        gapAbove = constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, style);
        gapBelow = constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, style);
    }
    // A label wider than the base widens the whole box, and all the parts are then centred in it.
    double width = base->width;
    if (over) width = std::max(width, over->width);
    if (under) width = std::max(width, under->width);
    std::vector<Placement> children{Placement{(width - base->width) / 2, 0, base}};
    if (over)
        children.push_back(
            Placement{(width - over->width) / 2, -(base->height + gapAbove + over->depth), over});
    if (under)
        children.push_back(
            Placement{(width - under->width) / 2, base->depth + gapBelow + under->height, under});
    // The class comes from the node, so a relation with something written over it is still spaced
    // as a relation.
    return Atom{node.type, makeList(std::move(children), width)};
}

// MARK: text, boxes, slashes

Typesetter::Atom Typesetter::text(const Text& node, Style style) {
    std::vector<Placement> children;
    double x = 0;
    for (const TextPiece& piece : node.pieces) {
        BoxPtr box;
        if (piece.math) {
            // Math inside text is set in text style even when the formula around it is a display,
            // while within scripts it keeps the smaller size. The max relies on the order of the
            // levels.
            const Style inner{std::max(style.level, StyleLevel::text), style.cramped};
            box = hlist(*piece.math, inner);
        } else {
            // An empty piece has no width to add, so it is not shaped at all.
            if (piece.text.empty()) continue;
            box = TextShaper::shape(piece.text, em(style),
                                    TextStyle{piece.bold, piece.italic, piece.sans, piece.mono});
        }
        children.push_back(Placement{x, 0, box});
        x += box->width;
    }
    return Atom{AtomType::ord, makeList(std::move(children), x)};
}

Typesetter::Atom Typesetter::boxed(const Boxed& node, Style style) {
    BoxPtr body = hlist(node.body, Style{StyleLevel::display, false});
    // The contents are set as a display wherever the box itself is at full size; inside scripts
    // they take the size around them.
    if (style.level >= StyleLevel::script) body = hlist(node.body, style);
    const double pad = kBoxPadding * em(style);
    const double t = kRuleThickness * em(style);
    // Padding and rule count on both sides: at an em of 10 they are 3 and 0.4, which adds 6.8 to
    // the body's width.
    const double width = body->width + 2 * (pad + t);
    const double top = body->height + pad + t;
    const double bottom = body->depth + pad + t;
    // The side rules use top and bottom as their height and depth, so they end exactly where the
    // horizontal rules begin.
    std::vector<Placement> children{
        Placement{pad + t, 0, body},
        Placement{0, -top, makeRule(width, t, 0)},
        Placement{0, bottom, makeRule(width, 0, t)},
        Placement{0, 0, makeRule(t, top, bottom)},
        Placement{width - t, 0, makeRule(t, top, bottom)},
    };
    return Atom{AtomType::ord, makeList(std::move(children), width)};
}

Typesetter::Atom Typesetter::negated(const Negated& node, Style style) {
    Style inner = style;
    std::vector<Atom> atoms;
    collectAtoms(node.body, inner, atoms);
    // The class is read before assemble, which would turn a lone binary operator into an ordinary
    // atom. A negated relation thus keeps the spacing of a relation.
    const AtomType type = atoms.size() == 1 ? atoms[0].type : AtomType::ord;
    BoxPtr body = assemble(atoms, style, nullptr);
    BoxPtr slash = verticalGlyph(U'/', body->height + body->depth, style);
    // Both centres are heights above the baseline, and their difference moves the slash onto the
    // body's middle. A body of 6 and 2 has its centre at 2, a slash of 8 and 2 at 3, so the slash
    // goes down by 1.
    const double centre = (body->height - body->depth) / 2;
    const double slashCentre = (slash->height - slash->depth) / 2;
    const double width = std::max(body->width, slash->width);
    return Atom{type, makeList({Placement{(width - body->width) / 2, 0, body},
                                Placement{(width - slash->width) / 2, slashCentre - centre, slash}},
                               width)};
}

}  // namespace Math::detail
