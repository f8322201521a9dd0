#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/uikit/UIColor.hpp"

namespace Highlight {

// A colour set for highlighted code: the colour of each token class the grammars name ("keyword",
// "string", "comment", ...) and of everything else. The backgrounds are the views' own.
struct HighlightTheme {
    std::string name;
    UIKit::UIColor normal;
    std::vector<std::pair<std::string, UIKit::UIColor>> elements;

    // The colour of a token class; the normal colour for one the theme does not name.
    const UIKit::UIColor& color(std::string_view element) const;

    // The two themes code blocks use: "xcode" on light backgrounds, "atom-one-dark" on dark ones.
    static const HighlightTheme& xcode();
    static const HighlightTheme& atomOneDark();
    // By name; absent for a name that is neither.
    static const HighlightTheme* named(std::string_view name);
};

}  // namespace Highlight
