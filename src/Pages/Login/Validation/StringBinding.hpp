#pragma once

#include <functional>
#include <string>

namespace UIKit {
class UITextField;
}

// A two-way binding over a text: the checks read the field through it and write the normalised text
// back.
struct StringBinding {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;

    // Over a field's text; an absent field reads as empty and takes nothing.
    static StringBinding of(UIKit::UITextField& field);
};
