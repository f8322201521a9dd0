/*
 * Applies one font and colour to a text field in three places, rebuilding its present text from
 * the plain string, which drops any other attributes it had.
 */
#include "src/foundation/UITextFieldExtensions.hpp"

using namespace UIKit;

UITextField& setTextStyle(UITextField& field, const UIFontPtr& font, const UIColor& color) {
    field.setFont(font);
    NSAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    field.setDefaultTextAttributes(attributes);
    field.typingAttributes = attributes;
    field.setAttributedText(NSAttributedString(field.text(), attributes));
    return field;
}
