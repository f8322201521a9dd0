/*
 * Changes fonts on attributed text in place and reads a font's traits; the two changing functions
 * return the string they were given, so calls can be chained.
 */
#include "src/foundation/AttributedStringExtensions.hpp"

#include <vector>

using namespace UIKit;

NSMutableAttributedString& applyItalic(NSMutableAttributedString& text) {
    // Collect first: changing attributes while walking the runs would split them under us.
    std::vector<std::pair<NSRange, UIFontPtr>> changes;
    for (const auto& run : text.runs()) {
        if (!run.attributes.font) continue;
        changes.emplace_back(run.range, run.attributes.font->withItalic(true));
    }
    for (const auto& [range, font] : changes) {
        // Only the font is set, so this call carries no other attribute.
        NSAttributes italic;
        italic.font = font;
        text.addAttributes(italic, range);
    }
    return text;
}

NSMutableAttributedString& applyFontWeight(NSMutableAttributedString& text, UIFontWeight weight, NSRange range,
                                           const NSAttributes& attributes) {
    if (!attributes.font) return text;
    NSAttributes changed;
    // The font comes from the passed attributes, not from the text, so the entire range gets this
    // one font even if its runs differed.
    changed.font = attributes.font->withItalic(false)->withWeight(weight);
    text.addAttributes(changed, range);
    return text;
}

FontTraits fontTraits(const UIFont& font) { return {font.weight(), font.isItalic()}; }
