#include "platform/uikit/UILabel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/detail/ContentHash.hpp"
#include "platform/uikit/detail/TextLayout.hpp"

namespace UIKit {

namespace {
// The platform rounds label sizes up to whole points.
CGSize ceilSize(CGSize s) { return {std::ceil(s.width - 1e-6), std::ceil(s.height - 1e-6)}; }
}  // namespace

UILabel::UILabel(const CGRect& frame) : UIView(frame), font_(UIFont::systemFont(17)) {
    setUserInteractionEnabled(false);
}

UILabel::~UILabel() = default;

void UILabel::changed() {
    measured_ = {};
    drawnKey_.reset();
    drawn_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// The same text or font set again changes nothing: a view that sets its label's look at every layout
// pass would otherwise have the pass solve the tree again for it.
void UILabel::setText(std::string_view text) {
    if (!attributed_ && text_.string() == text) return;
    text_ = NSAttributedString(text);
    attributed_ = false;
    changed();
}

void UILabel::setAttributedText(const NSAttributedString& text) {
    if (attributed_ && text_ == text) return;
    text_ = text;
    attributed_ = true;
    changed();
}

void UILabel::setFont(UIFontPtr font) {
    if (!font) font = UIFont::systemFont(17);
    if (font_ == font || (font_ && *font_ == *font)) return;
    font_ = std::move(font);
    changed();
}

void UILabel::setTextColor(UIColor color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}
void UILabel::setTextAlignment(NSTextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void UILabel::setNumberOfLines(int lines) { numberOfLines_ = std::max(0, lines); changed(); }
void UILabel::setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; changed(); }
void UILabel::setPreferredMaxLayoutWidth(CGFloat w) { preferredMaxLayoutWidth_ = w; changed(); }

NSAttributedString UILabel::effectiveText() const {
    NSAttributedString text = text_;
    if (!attributed_) {
        NSAttributes a;
        a.font = font_;
        a.foregroundColor = isEnabled ? textColor_ : UIColor::gray();
        text = NSAttributedString(text_.string(), a);
    }
    if (adjustsFontSizeToFitWidth && numberOfLines_ == 1 && bounds().size.width > 0) return fittedToWidth(text);
    return text;
}

NSAttributedString UILabel::fittedToWidth(const NSAttributedString& text) const {
    detail::TextLayout::Options options;
    options.size = {0, 0};
    options.maximumNumberOfLines = 1;
    options.defaultFont = font_;
    const CGFloat natural = detail::TextLayout(text, options).usedRect().size.width;
    const CGFloat width = bounds().size.width;
    if (natural <= width || natural <= 0) return text;
    const CGFloat scale = std::max(minimumScaleFactor, width / natural);
    NSAttributedString fitted = text;
    for (const auto& run : text.runs()) {
        NSAttributes attributes = run.attributes;
        const UIFontPtr& font = attributes.font ? attributes.font : font_;
        if (!font) continue;
        attributes.font = font->withSize(font->pointSize() * scale);
        fitted.setAttributes(attributes, run.range);
    }
    return fitted;
}

namespace {
detail::TextLayout::Options optionsFor(const UILabel& label, CGSize size, int lines) {
    detail::TextLayout::Options o;
    o.size = size;
    o.maximumNumberOfLines = lines;
    o.defaultFont = label.font();
    o.defaultColor = label.isEnabled ? label.textColor() : UIColor::gray();
    o.defaultAlignment = label.textAlignment();
    // The label's own mode wraps words on every line but the last, which it truncates.
    o.lineBreakMode = label.lineBreakMode();
    return o;
}
}  // namespace

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (text_.empty()) return {0, 0};
    const CGFloat width = size.width > 0 && numberOfLines_ != 1 ? size.width : 0;
    // What else the measure reads: the fitted font size follows the bounds' width.
    const CGFloat boundsWidth = adjustsFontSizeToFitWidth ? bounds().size.width : 0;
    for (const auto& m : measured_)
        if (m && m->width == width && m->boundsWidth == boundsWidth &&
            m->adjustsFontSize == adjustsFontSizeToFitWidth && m->minimumScaleFactor == minimumScaleFactor)
            return m->size;
    detail::TextLayout layout(effectiveText(), optionsFor(*this, {width, 0}, numberOfLines_));
    const CGRect used = layout.usedRect();
    const CGSize fitted = ceilSize({used.maxX() > 0 ? used.size.width : 0, used.size.height});
    measured_[nextMeasured_] = MeasuredSize{width, boundsWidth, adjustsFontSizeToFitWidth, minimumScaleFactor, fitted};
    nextMeasured_ = (nextMeasured_ + 1) % measured_.size();
    return fitted;
}

CGSize UILabel::intrinsicContentSize() const {
    if (text_.empty()) return {0, 0};
    CGFloat width = 0;
    if (numberOfLines_ != 1) width = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : layoutWidthHint();
    return sizeThatFits({width, 0});
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, int lines) const {
    detail::TextLayout layout(effectiveText(), optionsFor(*this, {bounds.size.width, bounds.size.height}, lines));
    const CGFloat h = std::min(layout.usedRect().size.height, bounds.size.height);
    return {bounds.origin.x, bounds.origin.y + (bounds.size.height - h) / 2, bounds.size.width, h};
}

bool UILabel::isTruncated() const {
    detail::TextLayout layout(effectiveText(), optionsFor(*this, bounds().size, numberOfLines_));
    return layout.isTruncated();
}

CGFloat UILabel::firstBaselineOffsetFromTop() const {
    detail::TextLayout layout(effectiveText(), optionsFor(*this, {bounds().size.width, 0}, numberOfLines_));
    if (layout.lines().empty()) return font_->ascender();
    const CGRect r = textRectForBounds(bounds(), numberOfLines_);
    return r.minY() - bounds().minY() + layout.lines().front().baseline;
}

CGFloat UILabel::lastBaselineOffsetFromBottom() const {
    detail::TextLayout layout(effectiveText(), optionsFor(*this, {bounds().size.width, 0}, numberOfLines_));
    if (layout.lines().empty()) return -font_->descender();
    const CGRect r = textRectForBounds(bounds(), numberOfLines_);
    const auto& last = layout.lines().back();
    return bounds().maxY() - (r.minY() + last.baseline);
}

void UILabel::draw(CGContext& context, const CGRect&) const {
    if (text_.empty()) return;
    const CGRect b = bounds();
    // Colours are resolved as the layout is built: the traits they resolve against are part of it.
    const auto& traits = UITraitCollection::current();
    DrawnKey key{b.size,
                 (isEnabled ? textColor_ : UIColor::gray()).cgColor(traits),
                 alignment_,
                 adjustsFontSizeToFitWidth,
                 minimumScaleFactor,
                 traits};
    if (!drawn_ || drawnKey_ != key) {
        drawn_ = std::make_unique<detail::TextLayout>(effectiveText(),
                                                      optionsFor(*this, {b.size.width, b.size.height}, numberOfLines_));
        drawnKey_ = std::move(key);
    }
    const detail::TextLayout& layout = *drawn_;
    const CGFloat h = layout.usedRect().size.height;
    // Text taller than the bounds starts at the top; shorter text is centred.
    const CGFloat y = h > b.size.height ? b.origin.y : b.origin.y + (b.size.height - h) / 2;
    layout.draw(context, {b.origin.x, y});
}

std::uint64_t UILabel::contentVersion() const {
    return detail::ContentHash(UIView::contentVersion())
        .add(isEnabled)
        .add(adjustsFontSizeToFitWidth)
        .add(minimumScaleFactor)
        .value();
}

}  // namespace UIKit
