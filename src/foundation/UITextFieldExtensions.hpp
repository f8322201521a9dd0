#pragma once

#include "platform/uikit/UITextField.hpp"

// Gives the field the font and colour for its text, for typed text and for the text it already
// holds (exactly those two attributes). Returns the field.
UIKit::UITextField& setTextStyle(UIKit::UITextField& field, const UIKit::UIFontPtr& font,
                                 const UIKit::UIColor& color);
