/*
 * Builds a text binding whose closures borrow the field, which must outlive them.
 */
#include "src/Pages/Login/Validation/StringBinding.hpp"

#include "platform/uikit/UITextField.hpp"

StringBinding StringBinding::of(UIKit::UITextField& field) {
    return {[&field] { return field.text(); }, [&field](const std::string& text) { field.setText(text); }};
}
