/*
 * Rebuilds the label's attributed text from its raw inputs whenever the text, the line height or
 * the text-size category changes. The setters and the category callback meet in
 * updateAttributedText, which starts from the unscaled baseFont, so repeated changes never
 * compound the scaling.
 */
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/foundation/Typography.hpp"

using namespace UIKit;

UIFontPtr scaledForContentSize(const UIFontPtr& font) {
    if (!font) return font;
    const auto& body = Typography::FontStyle::body;
    // If the body style is 17 points at Large and 20 now, a 12-point font becomes 12 * 20 / 17,
    // about 14.1 points.
    const CGFloat factor = body.fontSize(Typography::shared().contentSizeCategory.wrappedValue()) /
                           body.fontSize(UIContentSizeCategory::large);
    return font->withSize(font->pointSize() * factor);
}

VTDynamicTextLabel::VTDynamicTextLabel(UIFontPtr font, NSAttributes attributes)
    : UILabel(CGRect{}), baseFont(std::move(font)), otherAttributes(std::move(attributes)) {}

void VTDynamicTextLabel::setRawText(std::string text) {
    rawText_ = std::move(text);
    updateAttributedText();
}

void VTDynamicTextLabel::setLineHeight(std::optional<LineHeight> lineHeight) {
    lineHeight_ = lineHeight;
    updateAttributedText();
}

void VTDynamicTextLabel::updateAttributedText() {
    const UIFontPtr f = enableDynamicSize ? scaledForContentSize(baseFont) : baseFont;
    NSAttributes attributes = otherAttributes;
    attributes.font = f;
    if (lineHeight_ && f) {
        const CGFloat h = lineHeight_->resolve(f->pointSize());
        // Starts from the caller's paragraph style, so alignment or spacing given in
        // otherAttributes survives and just the two heights are replaced.
        NSParagraphStyle style = attributes.paragraphStyle.value_or(NSParagraphStyle{});
        style.minimumLineHeight = h;
        style.maximumLineHeight = h;
        attributes.paragraphStyle = style;
    }
    setAttributedText(NSAttributedString(rawText_, attributes));
}

void VTDynamicTextLabel::contentSizeCategoryDidChange() {
    if (!enableDynamicSize) return;
    updateAttributedText();
    // A flexbox pass measures the new size only once told.
    UIKit::ViewFlexLayout::markDirty(*this);
}
