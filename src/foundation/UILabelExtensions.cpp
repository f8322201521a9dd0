/*
 * Sets label text at a fixed line height and puts the shimmer mask on or off. setText starts from
 * the shared paragraph attributes and adds the colour, and on older systems another baseline
 * offset.
 */
#include "src/foundation/UILabelExtensions.hpp"

#include "platform/uikit/UIDevice.hpp"
#include "src/foundation/SweepAnimationLayer.hpp"

using namespace UIKit;

NSAttributes fixedLineHeightAttributes(const UIFontPtr& font, CGFloat lineHeight, NSTextAlignment alignment,
                                       NSLineBreakMode lineBreakMode) {
    NSParagraphStyle style;
    style.minimumLineHeight = lineHeight;
    style.maximumLineHeight = lineHeight;
    // Without a font the line height stands in for the font's own, so the multiple is 1 and the
    // offset 0.
    const CGFloat fontLineHeight = font ? font->lineHeight() : lineHeight;
    // For a font line of 20 in a line of 24 the multiple is 1.2 and the offset below is 2. The
    // check avoids dividing by zero.
    style.lineHeightMultiple = fontLineHeight > 0 ? lineHeight / fontLineHeight : 1;
    style.alignment = alignment;
    style.lineBreakMode = lineBreakMode;
    NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = style;
    attributes.baselineOffset = (lineHeight - fontLineHeight) / 2;
    return attributes;
}

UILabel& setText(UILabel& label, std::string_view text, const UIColor& color, const UIFontPtr& font,
                 CGFloat lineHeight, NSTextAlignment alignment) {
    // The break mode is read from the label now, so it must be set before this call to take effect
    // in the text.
    auto attributes = fixedLineHeightAttributes(font, lineHeight, alignment, label.lineBreakMode());
    attributes.foregroundColor = color;
    // Labels of systems before 16.4 place the baseline differently: a quarter of the extra height
    // centres the glyphs there.
    if (!UIDevice::current().isSystemVersionAtLeast(16, 4)) {
        const CGFloat fontLineHeight = font ? font->lineHeight() : lineHeight;
        attributes.baselineOffset = (lineHeight - fontLineHeight) / 4;
    }
    label.setFont(font);
    label.setAttributedText(NSAttributedString(text, attributes));
    return label;
}

void setSweepAnimation(UILabel& label, bool on) {
    auto& mask = label.layer()->mask;
    if (!on) {
        // The cast gives null for an absent mask as well as for one of another kind, and both are
        // left alone.
        if (dynamic_cast<SweepAnimationLayer*>(mask.get())) mask = nullptr;
        return;
    }
    // Each switch-on makes a fresh layer and replaces whatever mask was there, so calling it again
    // restarts the sweep.
    auto sweep = std::make_shared<SweepAnimationLayer>(0.5);
    mask = sweep;
    sweep->start(label);
}
