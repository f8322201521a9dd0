#include "src/Views/UIKit/VTDynamicTextView.hpp"

#include <cmath>

#include "src/Views/UIKit/VTDynamicTextLabel.hpp"

using namespace UIKit;

VTDynamicTextView::VTDynamicTextView(UIFontPtr font, LineHeight height,
                                     std::function<void(const Foundation::URL&)> linkTap)
    : UIView(CGRect{}),
      lineHeight(height),
      baseFont(std::move(font)),
      onLinkTap(std::move(linkTap)),
      storage_(std::make_unique<NSTextStorage>()),
      layoutManager_(std::make_shared<NSLayoutManager>()),
      container_(NSTextContainer::make()) {
    layoutManager_->addTextContainer(container_);
    storage_->addLayoutManager(layoutManager_);
    auto tap = UITapGestureRecognizer::make([this](UIGestureRecognizer& r) { onTap(r); });
    addGestureRecognizer(tap);
}

void VTDynamicTextView::setLineFragmentPadding(CGFloat padding) {
    container_->lineFragmentPadding = padding;
    layoutManager_->invalidateLayout();
    invalidateIntrinsicContentSize();
}

void VTDynamicTextView::setRawText(const NSAttributedString& text) {
    rawText_ = text;
    updateAttributedText();
}

void VTDynamicTextView::updateAttributedText() {
    NSMutableAttributedString m = rawText_;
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
    shared.baselineOffset = (h - bLineHeight) * 0.5;
    m.addAttributes(shared, m.fullRange());
    showText(m);
}

void VTDynamicTextView::showText(const NSAttributedString& text) {
    NSAttributedString shown = text;
    if (linkTextAttributes.foregroundColor) {
        std::vector<NSRange> links;
        for (const auto& run : shown.runs())
            if (run.attributes.link) links.push_back(run.range);
        for (const auto& r : links) shown.addAttributes(linkTextAttributes, r);
    }
    storage_->setAttributedString(shown);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void VTDynamicTextView::contentSizeCategoryDidChange() {
    if (enableDynamicSize) updateAttributedText();
}

void VTDynamicTextView::onTap(UIGestureRecognizer& recognizer) {
    if (recognizer.state() != UIGestureRecognizerState::ended) return;
    const CGPoint p = recognizer.locationInView(this);
    // The text is laid out inside the container inset.
    const CGPoint inContainer{p.x - textContainerInset.left, p.y - textContainerInset.top};
    handleLinkTap(
        inContainer, *layoutManager_, *storage_,
        [this](const Foundation::URL& url) {
            if (onLinkTap) onLinkTap(url);
        },
        [] {});
}

CGSize VTDynamicTextView::sizeThatFits(CGSize size) const {
    const CGFloat width = size.width > 0 ? std::max<CGFloat>(0, size.width - textContainerInset.left - textContainerInset.right) : 0;
    container_->size = {width, 0};
    layoutManager_->invalidateLayout();
    const CGRect used = layoutManager_->usedRectForTextContainer();
    return {size.width > 0 ? size.width : used.width() + textContainerInset.left + textContainerInset.right,
            std::ceil(used.height()) + textContainerInset.top + textContainerInset.bottom};
}

CGSize VTDynamicTextView::intrinsicContentSize() const {
    const CGFloat hint = layoutWidthHint() > 0 ? layoutWidthHint() : bounds().width();
    const CGSize fitted = sizeThatFits({hint, 0});
    return {UIViewNoIntrinsicMetric, fitted.height};
}

void VTDynamicTextView::layoutSubviews() {
    UIView::layoutSubviews();
    container_->size = {std::max<CGFloat>(0, bounds().width() - textContainerInset.left - textContainerInset.right), 0};
    layoutManager_->invalidateLayout();
}

void VTDynamicTextView::draw(CGContext& context, const CGRect&) const {
    layoutManager_->drawGlyphs(context, {textContainerInset.left, textContainerInset.top});
}

void handleLinkTap(CGPoint location, NSLayoutManager& layoutManager, const NSAttributedString& text,
                   const std::function<void(const Foundation::URL&)>& onLink, const std::function<void()>& otherwise) {
    const auto index = layoutManager.characterIndexForPoint(location);
    if (!index || *index >= text.length()) return;
    const CGRect glyph = layoutManager.boundingRectForCharacterRange({*index, 1});
    const auto attributes = text.attributesAt(*index);
    if (attributes.link && glyph.contains(location)) {
        if (auto url = Foundation::URL::fromString(*attributes.link)) {
            onLink(*url);
            return;
        }
    }
    otherwise();
}
