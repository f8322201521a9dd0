/*
 * Turns a raw attributed string into evenly spaced, centred text and routes taps on its links to a
 * callback. Each rebuild works on a copy of rawText_, so a new text size is applied to the
 * unscaled fonts, not to ones scaled earlier. Fonts are set run by run, then one paragraph style
 * and baseline offset go over the whole string.
 */
#include "src/Views/UIKit/VTDynamicTextView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"
#include "src/foundation/UITextViewExtensions.hpp"

using namespace UIKit;

VTDynamicTextView::VTDynamicTextView(UIFontPtr font, LineHeight height,
                                     std::function<void(const Foundation::URL&)> linkTap)
    : UITextView(CGRect{}), lineHeight(height), baseFont(std::move(font)), onLinkTap(std::move(linkTap)) {
    setEditable(false);
    setSelectable(false);
    // The recogniser belongs to the view and never outlives it.
    auto tap = UITapGestureRecognizer::make([this](UIGestureRecognizer& r) { onTap(r); });
    addGestureRecognizer(tap);
}

void VTDynamicTextView::setRawText(const NSAttributedString& text) {
    rawText_ = text;
    updateAttributedText();
}

void VTDynamicTextView::updateAttributedText() {
    NSMutableAttributedString m = rawText_;
    // The fonts are gathered before any is applied, because addAttributes changes the string whose
    // runs are being walked.
    std::vector<std::pair<NSRange, UIFontPtr>> fonts;
    for (const auto& run : m.runs()) {
        UIFontPtr f = run.attributes.font ? run.attributes.font : baseFont;
        fonts.emplace_back(run.range, enableDynamicSize ? scaledForContentSize(f) : f);
    }
    for (const auto& [range, f] : fonts) {
        NSAttributes a;
        a.font = f;
        m.addAttributes(a, range);
    }
    const UIFontPtr b = enableDynamicSize ? scaledForContentSize(baseFont) : baseFont;
    const CGFloat bLineHeight = b ? b->lineHeight() : 0;
    const CGFloat h = lineHeight.resolve(b ? b->pointSize() : 0);
    NSParagraphStyle style;
    style.minimumLineHeight = h;
    style.maximumLineHeight = h;
    style.lineHeightMultiple = bLineHeight > 0 ? h / bLineHeight : 1;
    style.alignment = NSTextAlignment::center;
    NSAttributes shared;
    shared.paragraphStyle = style;
    // With a resolved height of 24 and a font line height of 20, the multiple is 1.2 and the
    // glyphs rise by 2 points, half the extra space.
    shared.baselineOffset = (h - bLineHeight) * 0.5;
    m.addAttributes(shared, m.fullRange());
    setAttributedText(m);
}

void VTDynamicTextView::contentSizeCategoryDidChange() {
    if (!enableDynamicSize) return;
    updateAttributedText();
    // A flexbox pass measures the new size only once told.
    UIKit::ViewFlexLayout::markDirty(*this);
}

void VTDynamicTextView::onTap(UIGestureRecognizer& recognizer) {
    // Acting on the ended state alone keeps one tap from being handled more than once.
    if (recognizer.state() != UIGestureRecognizerState::ended) return;
    handleLinkTap(
        *this, recognizer,
        [this](const Foundation::URL& url) {
            if (onLinkTap) onLinkTap(url);
        },
        [] {});
}
