#pragma once

#include <memory>
#include <string_view>

#include "platform/uikit/UILabel.hpp"

// Sets the label's font and a text whose lines are exactly lineHeight high, with the glyphs
// centred in the taller line: a baseline offset of half the extra height (a quarter before
// system 16.4). Returns the label.
UIKit::UILabel& setText(UIKit::UILabel& label, std::string_view text, const UIKit::UIColor& color,
                        const UIKit::UIFontPtr& font, UIKit::CGFloat lineHeight, UIKit::NSTextAlignment alignment);

// The paragraph style and baseline offset of a fixed line height for a font.
UIKit::NSAttributes fixedLineHeightAttributes(const UIKit::UIFontPtr& font, UIKit::CGFloat lineHeight,
                                              UIKit::NSTextAlignment alignment, UIKit::NSLineBreakMode lineBreakMode);

// Switches the sweep shimmer on (a new sweep mask on the label's layer) or off (only a sweep
// mask is taken away; any other mask stays).
void setSweepAnimation(UIKit::UILabel& label, bool on);

// A label of the given class without a line limit.
template <class Label = UIKit::UILabel>
std::shared_ptr<Label> multiline() {
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    return label;
}
