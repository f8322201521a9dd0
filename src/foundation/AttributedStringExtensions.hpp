#pragma once

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIFont.hpp"

// Italic and weight changes on attributed text, and the traits of a font.

// Makes every composed character that carries a font italic; characters without a font stay as
// they are. Returns the same string.
UIKit::NSMutableAttributedString& applyItalic(UIKit::NSMutableAttributedString& text);

// Sets a font of the given weight on the range, built from the font found there; the new font
// keeps only the weight (an italic run becomes upright). A value without a font changes nothing.
UIKit::NSMutableAttributedString& applyFontWeight(UIKit::NSMutableAttributedString& text, UIKit::UIFontWeight weight,
                                                  UIKit::NSRange range, const UIKit::NSAttributes& attributes);

// What the font's descriptor says of its traits.
struct FontTraits {
    UIKit::UIFontWeight weight = UIKit::UIFontWeightRegular;
    bool italic = false;
};
FontTraits fontTraits(const UIKit::UIFont& font);
