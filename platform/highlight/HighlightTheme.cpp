/*
 * Holds two built-in colour tables and finds a token class's colour in them. Each table is built
 * on first use and then shared, so a pointer or reference to a theme stays valid for the rest of
 * the process. The highlighter registers the class names listed here with the grammar engine, so a
 * class added to a table is picked up there too.
 */
#include "platform/highlight/HighlightTheme.hpp"

namespace Highlight {

namespace {

UIKit::UIColor rgb(unsigned v) {
    return UIKit::UIColor::fromHex(v);
}

HighlightTheme makeXcode() {
    const UIKit::UIColor keyword = rgb(0x9B2393), type = rgb(0x703DAA), string = rgb(0xC41A16),
                         number = rgb(0x1C00CF), comment = rgb(0x5D6C79), preproc = rgb(0x643820),
                         function = rgb(0x326D74), variable = rgb(0x3F6E74), attribute = rgb(0x815F03),
                         url = rgb(0x0E0EFF);
    return {"xcode",
            rgb(0x262626),
            {{"keyword", keyword},
             {"type", type},
             {"usertype", type},
             {"classname", type},
             {"string", string},
             {"regexp", string},
             {"specialchar", string},
             {"valquote", string},
             {"value", string},
             {"number", number},
             {"comment", comment},
             {"todo", comment},
             {"preproc", preproc},
             {"label", preproc},
             {"function", function},
             {"predef_func", function},
             {"variable", variable},
             {"predef_var", variable},
             {"key", attribute},
             {"keyquote", attribute},
             {"attribute", attribute},
             {"property", attribute},
             {"url", url}}};
}

HighlightTheme makeAtomOneDark() {
    const UIKit::UIColor keyword = rgb(0xC678DD), type = rgb(0xE5C07B), string = rgb(0x98C379),
                         number = rgb(0xD19A66), comment = rgb(0x5C6370), red = rgb(0xE06C75),
                         function = rgb(0x61AFEF), cyan = rgb(0x56B6C2);
    // Names the same classes as the xcode table. A class missing from one table would turn to
    // normal text when the theme is switched.
    return {"atom-one-dark",
            rgb(0xABB2BF),
            {{"keyword", keyword},  {"type", type},        {"usertype", type},     {"classname", type},
             {"string", string},    {"regexp", string},    {"valquote", string},   {"value", string},
             {"specialchar", cyan}, {"number", number},    {"comment", comment},   {"todo", comment},
             {"preproc", red},      {"label", cyan},       {"function", function}, {"predef_func", function},
             {"url", function},     {"variable", red},     {"predef_var", red},    {"key", red},
             {"keyquote", red},     {"attribute", number}, {"property", red}}};
}

}  // namespace

const UIKit::UIColor& HighlightTheme::color(std::string_view element) const {
    // Names match exactly and the first match wins. With xcode, "usertype" gives 0x703DAA, while
    // "normal", which the engine uses for line breaks, has no entry and gives 0x262626.
    for (const auto& [name, value] : elements)
        if (name == element) return value;
    return normal;
}

// Never destroyed: code may be coloured beside the main thread as the program ends.
const HighlightTheme& HighlightTheme::xcode() {
    // A local static is initialised once even when several threads arrive together, so no lock is
    // needed.
    static const auto* theme = new HighlightTheme(makeXcode());
    return *theme;
}

const HighlightTheme& HighlightTheme::atomOneDark() {
    static const auto* theme = new HighlightTheme(makeAtomOneDark());
    return *theme;
}

const HighlightTheme* HighlightTheme::named(std::string_view name) {
    // The comparison is case-sensitive: "Xcode" finds nothing.
    if (name == xcode().name) return &xcode();
    if (name == atomOneDark().name) return &atomOneDark();
    return nullptr;
}

}  // namespace Highlight
