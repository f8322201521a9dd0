/*
 * Answers the parser's questions about command names from fixed tables: what a name stands for, or
 * nullopt when the table does not have it, so that the parser can try its next possibility. Names
 * arrive without the backslash and are matched exactly, case included. The hash tables are built
 * on the first call and then only read; their keys are views of string literals, which live as
 * long as the program. Colours are the exception in form: names are searched in an array and hex
 * strings are computed.
 */
#include "platform/math/detail/CommandTable.hpp"

#include <charconv>
#include <unordered_map>

namespace Math::detail {

std::optional<Space> CommandTable::space(std::string_view name) {
    static const std::unordered_map<std::string_view, Space> spaces = {
        {",", {3, true}},
        {"thinspace", {3, true}},
        {":", {4, true}},
        {">", {4, true}},
        {"medspace", {4, true}},
        {";", {5, true}},
        {"thickspace", {5, true}},
        {"!", {-3, true}},
        {"negthinspace", {-3, true}},
        {"negmedspace", {-4, true}},
        {"negthickspace", {-5, true}},
        {"quad", {1, false}},
        {"qquad", {2, false}},
        {"enspace", {0.5, false}},
        {" ", {1.0 / 3, false}},
        {"space", {1.0 / 3, false}},
        {"nobreakspace", {1.0 / 3, false}},
        {"enskip", {0.5, false}},
    };
    const auto it = spaces.find(name);
    if (it == spaces.end()) return std::nullopt;
    return it->second;
}

// These commands take an argument, and the parser applies the alphabet to that argument alone.
// Several names share one variant: \mathscr draws with the same letters as \mathcal, and \bm,
// \boldsymbol and \pmb all mean bold italic.
std::optional<MathVariant> CommandTable::alphabet(std::string_view name) {
    static const std::unordered_map<std::string_view, MathVariant> variants = {
        {"mathrm", MathVariant::rm},   {"mathup", MathVariant::rm},     {"mathit", MathVariant::it},
        {"mathbf", MathVariant::bf},   {"mathbb", MathVariant::bb},     {"Bbb", MathVariant::bb},
        {"mathcal", MathVariant::cal}, {"mathscr", MathVariant::cal},   {"mathfrak", MathVariant::frak},
        {"mathsf", MathVariant::sf},   {"mathtt", MathVariant::tt},     {"boldsymbol", MathVariant::bfit},
        {"bm", MathVariant::bfit},     {"mathbfit", MathVariant::bfit}, {"mathnormal", MathVariant::normal},
        {"pmb", MathVariant::bfit},
    };
    const auto it = variants.find(name);
    if (it == variants.end()) return std::nullopt;
    return it->second;
}

// The old switches: {\rm d}, {\bf x}.
std::optional<MathVariant> CommandTable::alphabetSwitch(std::string_view name) {
    // Kept apart from alphabet() because the parser treats a hit differently: a switch takes no
    // argument and changes the current alphabet until the enclosing group closes. A name put in
    // the wrong table would make the parser swallow, or fail to read, the item that follows.
    static const std::unordered_map<std::string_view, MathVariant> switches = {
        {"rm", MathVariant::rm},      {"it", MathVariant::it}, {"bf", MathVariant::bf},
        {"cal", MathVariant::cal},    {"sf", MathVariant::sf}, {"tt", MathVariant::tt},
        {"mit", MathVariant::normal},
    };
    const auto it = switches.find(name);
    if (it == switches.end()) return std::nullopt;
    return it->second;
}

// The class given here replaces whatever class the wrapped content would have had by itself. The
// parser also lets an op result take limits, so \mathop{x}_a can have its script below.
std::optional<AtomType> CommandTable::classWrapper(std::string_view name) {
    static const std::unordered_map<std::string_view, AtomType> wrappers = {
        {"mathop", AtomType::op},       {"mathbin", AtomType::bin},     {"mathrel", AtomType::rel},
        {"mathord", AtomType::ord},     {"mathopen", AtomType::open},   {"mathclose", AtomType::close},
        {"mathpunct", AtomType::punct}, {"mathinner", AtomType::inner},
    };
    const auto it = wrappers.find(name);
    if (it == wrappers.end()) return std::nullopt;
    return it->second;
}

// Matters for a delimiter standing by itself; after \left, \right or \big the parser does not ask
// for it. A name with no entry gives nullopt, which the parser turns into ord, so a delimiter that
// neither opens nor closes can be left out.
std::optional<AtomType> CommandTable::delimiterClass(std::string_view name) {
    static const std::unordered_map<std::string_view, AtomType> classes = {
        {"{", AtomType::open},          {"lbrace", AtomType::open},      {"lbrack", AtomType::open},
        {"langle", AtomType::open},     {"lfloor", AtomType::open},      {"lceil", AtomType::open},
        {"lvert", AtomType::open},      {"lVert", AtomType::open},       {"lgroup", AtomType::open},
        {"llbracket", AtomType::open},  {"lmoustache", AtomType::open},  {"ulcorner", AtomType::open},
        {"}", AtomType::close},         {"rbrace", AtomType::close},     {"rbrack", AtomType::close},
        {"rangle", AtomType::close},    {"rfloor", AtomType::close},     {"rceil", AtomType::close},
        {"rvert", AtomType::close},     {"rVert", AtomType::close},      {"rgroup", AtomType::close},
        {"rrbracket", AtomType::close}, {"rmoustache", AtomType::close}, {"urcorner", AtomType::close},
    };
    const auto it = classes.find(name);
    if (it == classes.end()) return std::nullopt;
    return it->second;
}

std::optional<CommandTable::BigSize> CommandTable::bigDelimiter(std::string_view name) {
    // The map is filled by a lambda that runs once, since its sixteen entries follow a pattern:
    // the row gives the size and the column the class.
    static const std::unordered_map<std::string_view, CommandTable::BigSize> sizes = [] {
        std::unordered_map<std::string_view, CommandTable::BigSize> m;
        static constexpr std::string_view names[4][4] = {
            {"big", "bigl", "bigr", "bigm"},
            {"Big", "Bigl", "Bigr", "Bigm"},
            {"bigg", "biggl", "biggr", "biggm"},
            {"Bigg", "Biggl", "Biggr", "Biggm"},
        };
        static constexpr AtomType types[] = {AtomType::ord, AtomType::open, AtomType::close, AtomType::rel};
        // For "Bigr", s is 1 and k is 2, which gives size 2 and class close. The columns of names
        // and the entries of types must stay in the same order, or \bigl would stop being an
        // opening delimiter.
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 4; ++k) m.emplace(names[s][k], BigSize{s + 1, types[k]});
        return m;
    }();
    const auto it = sizes.find(name);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
}

// The value is the character the parser stores as the stack's arrow, to be stretched to its
// labels. It must not be 0, because a zero arrow means that the stack has an ordinary base.
std::optional<char32_t> CommandTable::extensibleArrow(std::string_view name) {
    static const std::unordered_map<std::string_view, char32_t> arrows = {
        {"xrightarrow", U'→'},     {"xleftarrow", U'←'},         {"xRightarrow", U'⇒'},
        {"xLeftarrow", U'⇐'},      {"xleftrightarrow", U'↔'},    {"xLeftrightarrow", U'⇔'},
        {"xmapsto", U'↦'},         {"xlongequal", U'='},         {"xrightleftharpoons", U'⇌'},
        {"xhookrightarrow", U'↪'}, {"xtwoheadrightarrow", U'↠'},
    };
    const auto it = arrows.find(name);
    if (it == arrows.end()) return std::nullopt;
    return it->second;
}

// The kind says where the mark goes and the glyph what it looks like, which is why parentheses and
// brackets reuse the brace kinds with another character. Plain lines have glyph 0, there being no
// character to stretch.
std::optional<CommandTable::OverUnderInfo> CommandTable::overUnder(std::string_view name) {
    using K = OverUnder::Kind;
    static const std::unordered_map<std::string_view, CommandTable::OverUnderInfo> commands = {
        {"overline", {K::overline, 0}},
        {"underline", {K::underline, 0}},
        {"overbrace", {K::overBrace, U'⏞'}},
        {"underbrace", {K::underBrace, U'⏟'}},
        {"overparen", {K::overBrace, U'⏜'}},
        {"underparen", {K::underBrace, U'⏝'}},
        {"overbracket", {K::overBrace, U'⎴'}},
        {"underbracket", {K::underBrace, U'⎵'}},
        {"overrightarrow", {K::overArrow, U'→'}},
        {"overleftarrow", {K::overArrow, U'←'}},
        {"overleftrightarrow", {K::overArrow, U'↔'}},
        {"underrightarrow", {K::underArrow, U'→'}},
        {"underleftarrow", {K::underArrow, U'←'}},
        {"underleftrightarrow", {K::underArrow, U'↔'}},
        {"Overrightarrow", {K::overArrow, U'⇒'}},
    };
    const auto it = commands.find(name);
    if (it == commands.end()) return std::nullopt;
    return it->second;
}

// The fields are positional: kind, left and right delimiter, forced cell style, then whether a
// column template or a column count follows the name, then a built-in template. A delimiter of 0
// means none, so cases has a brace on the left and nothing on the right, and rcases the reverse.
// Starred and plain names have equal entries, since nothing here records equation numbers.
// eqnarray reads no template from the source and gets "rcl" instead.
std::optional<CommandTable::EnvironmentInfo> CommandTable::environment(std::string_view name) {
    using K = Array::Kind;
    static const std::unordered_map<std::string_view, CommandTable::EnvironmentInfo> environments = {
        {"matrix", {K::matrix}},
        {"pmatrix", {K::matrix, U'(', U')'}},
        {"bmatrix", {K::matrix, U'[', U']'}},
        {"Bmatrix", {K::matrix, U'{', U'}'}},
        {"vmatrix", {K::matrix, U'|', U'|'}},
        {"Vmatrix", {K::matrix, U'‖', U'‖'}},
        {"smallmatrix", {K::smallMatrix, 0, 0, StyleLevel::script}},
        {"array", {K::array, 0, 0, std::nullopt, true}},
        {"subarray", {K::array, 0, 0, StyleLevel::script, true}},
        {"aligned", {K::aligned}},
        {"align", {K::aligned}},
        {"align*", {K::aligned}},
        {"split", {K::aligned}},
        {"alignat", {K::aligned, 0, 0, std::nullopt, false, true}},
        {"alignat*", {K::aligned, 0, 0, std::nullopt, false, true}},
        {"alignedat", {K::aligned, 0, 0, std::nullopt, false, true}},
        {"flalign", {K::aligned}},
        {"flalign*", {K::aligned}},
        {"eqnarray", {K::array, 0, 0, StyleLevel::display, false, false, "rcl"}},
        {"eqnarray*", {K::array, 0, 0, StyleLevel::display, false, false, "rcl"}},
        {"gathered", {K::gathered}},
        {"gather", {K::gathered}},
        {"gather*", {K::gathered}},
        {"multline", {K::gathered}},
        {"multline*", {K::gathered}},
        {"equation", {K::gathered}},
        {"equation*", {K::gathered}},
        {"displaymath", {K::gathered}},
        {"cases", {K::cases, U'{', 0}},
        {"dcases", {K::cases, U'{', 0, StyleLevel::display}},
        {"rcases", {K::cases, 0, U'}'}},
        {"numcases", {K::cases, U'{', 0}},
    };
    const auto it = environments.find(name);
    if (it == environments.end()) return std::nullopt;
    return it->second;
}

std::optional<UIKit::CGColor> CommandTable::namedColour(std::string_view name) {
    struct Named {
        std::string_view name;
        std::uint32_t rgb;
    };
    static constexpr Named colours[] = {
        {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},       {"green", 0x00A000},
        {"blue", 0x0000FF},   {"cyan", 0x00FFFF},   {"magenta", 0xFF00FF},   {"yellow", 0xFFFF00},
        {"gray", 0x808080},   {"grey", 0x808080},   {"darkgray", 0x404040},  {"lightgray", 0xBFBFBF},
        {"orange", 0xFF8000}, {"purple", 0xBF0040}, {"brown", 0xBF8040},     {"pink", 0xFFBFBF},
        {"lime", 0xBFFF00},   {"olive", 0x808000},  {"teal", 0x008080},      {"violet", 0x800080},
        {"navy", 0x000080},   {"maroon", 0x800000}, {"darkgreen", 0x006400}, {"gold", 0xFFD700},
    };
    // Each channel is a byte of the packed value divided by 255: orange, 0xFF8000, gives red 1,
    // green 128 / 255 or about 0.502, and blue 0. Named colours are opaque.
    for (const auto& c : colours) {
        if (c.name == name)
            return UIKit::CGColor{((c.rgb >> 16) & 0xFF) / 255.0, ((c.rgb >> 8) & 0xFF) / 255.0,
                                  (c.rgb & 0xFF) / 255.0, 1};
    }
    return std::nullopt;
}

// The "#" is optional, and upper and lower case digits are both accepted. A length other than 3 or
// 6 digits is refused before parsing, so an empty string gives nullopt too.
std::optional<UIKit::CGColor> CommandTable::hexColour(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 3) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end pointer is
    // compared as well: "12345G" parses five digits and is refused here.
    if (ec != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
    if (hex.size() == 3) {
        const std::uint32_t r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
        // Short form doubles each digit, and multiplying by 17 does that: 0xF becomes 0xFF and 0x8
        // becomes 0x88. "#F80" therefore equals "#FF8800".
        value = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
    return UIKit::CGColor{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                          (value & 0xFF) / 255.0, 1};
}

}  // namespace Math::detail
