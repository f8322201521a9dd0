/*
 * Draws the captions around a table's groups, a header of one line and a footer that wraps, in one
 * style taken from the current text size category. A size change goes through updateTextSize,
 * which sets the font again and asks for layout. Neither view tells the table that its height
 * changed, so whoever sizes them must ask again, through height for headers and sizeThatFits for
 * footers.
 */
#include "src/Pages/Profile/ProfileSectionHeader.hpp"

#include "src/Pages/Profile/ProfileStyle.hpp"

namespace {

constexpr UIKit::CGFloat headerSideInset = 16;
// The header's text sits this far above its bottom: 26 less the style's line height at large (22).
constexpr UIKit::CGFloat headerBottomGap = 4;
constexpr UIKit::CGFloat footerTop = 8;
constexpr UIKit::CGFloat footerBottom = 28;

void applySectionStyle(UIKit::UILabel& label, const std::string& text) {
    // Read afresh on each call, so calling this again is what picks up a new text size.
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    label.setFont(UIKit::UIFont::systemFont(ProfileStyle::sectionText().fontSize(category)));
    label.setTextColor(ProfileStyle::secondaryText());
    label.setText(text);
}

UIKit::CGFloat sectionLineHeight() {
    return ProfileStyle::sectionText().lineHeightFor(Typography::shared().contentSizeCategory.wrappedValue());
}

}  // namespace

ProfileSectionHeader::ProfileSectionHeader(std::string text)
    : text_(std::move(text)), label_(UIKit::UILabel::make()) {
    addSubview(label_);
    // The header is a single accessibility element, so it carries the text itself and the label
    // inside is not read on its own.
    isAccessibilityElement = true;
    accessibilityTraits = UIKit::UIAccessibilityTraits::header;
    accessibilityLabel = text_;
    updateTextSize();
}

void ProfileSectionHeader::updateTextSize() {
    applySectionStyle(*label_, text_);
    setNeedsLayout();
}

void ProfileSectionHeader::layoutSubviews() {
    const auto lineHeight = sectionLineHeight();
    const auto b = bounds();
    // Placed from the bottom up: at a line height of 22 a header of 26 has its text at y 0 and one
    // of 34 at y 8, so the first section's extra space falls above the text.
    label_->setFrame({headerSideInset, b.size.height - headerBottomGap - lineHeight,
                      std::max<UIKit::CGFloat>(0, b.size.width - 2 * headerSideInset), lineHeight});
}

UIKit::CGFloat ProfileSectionHeader::height(bool firstSection) {
    const UIKit::CGFloat base = firstSection ? 34 : 26;
    // The 22 is the line height already counted in both bases, so only the difference is added: a
    // line height of 28 gives 40 for the first section and 32 for the others.
    return base - 22 + sectionLineHeight();
}

ProfileSectionFooter::ProfileSectionFooter(std::string text)
    : text_(std::move(text)), label_(UIKit::UILabel::make()) {
    addSubview(label_);
    label_->setNumberOfLines(0);
    updateTextSize();
}

void ProfileSectionFooter::updateTextSize() {
    applySectionStyle(*label_, text_);
    setNeedsLayout();
}

void ProfileSectionFooter::layoutSubviews() {
    const auto b = bounds();
    const auto width = std::max<UIKit::CGFloat>(0, b.size.width - 2 * headerSideInset);
    const auto fits = label_->sizeThatFits({width, 0});
    label_->setFrame({headerSideInset, footerTop, width, fits.height});
}

UIKit::CGSize ProfileSectionFooter::sizeThatFits(UIKit::CGSize size) const {
    // Must stay the same width as in layoutSubviews, or the text would wrap differently from how
    // it was measured. Text 40 high gives 8 + 40 + 28 = 76.
    const auto width = std::max<UIKit::CGFloat>(0, size.width - 2 * headerSideInset);
    const auto fits = label_->sizeThatFits({width, 0});
    return {size.width, footerTop + fits.height + footerBottom};
}
