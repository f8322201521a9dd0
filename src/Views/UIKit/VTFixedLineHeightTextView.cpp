/*
 * Keeps text at one line height by combining a paragraph style with a layout manager that shifts
 * the glyphs. The constructor derives font, line height and baseline offset from a type-scale
 * style, and applyContentSizeCategory derives them again when the text-size category changes,
 * replaying the last styled setText. Edits reach the view through the delegate proxy, which
 * refreshes the placeholder and then forwards the call. Font, lineHeight_ and the layout manager's
 * baselineOffset depend on one another, so a change to one must update the rest.
 */
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/AttributedStringExtensions.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

namespace {

// Every line is lineHeight high; the layout manager lifts the glyphs into its middle.
NSParagraphStyle fixedLines(CGFloat lineHeight, CGFloat multipleBase) {
    // Equal minimum and maximum heights pin each line to lineHeight. The multiple is a ratio, for
    // example 24 / 20 = 1.2, and a base of 0 gives 1 instead of a division by zero.
    NSParagraphStyle style;
    style.lineHeightMultiple = multipleBase > 0 ? lineHeight / multipleBase : 1;
    style.minimumLineHeight = lineHeight;
    style.maximumLineHeight = lineHeight;
    return style;
}

// Half the space left over by the font: a 24-point line with a 20-point font line height gives 2.
// The result is negative when the font is taller than the line.
CGFloat centringOffset(CGFloat lineHeight, const UIFont& font) {
    return (lineHeight - font.lineHeight()) * 0.5;
}

UIFontWeight weightOf(const UIFontPtr& font) {
    return font ? fontTraits(*font).weight : UIFontWeightRegular;
}

}  // namespace

// Connects container, layout manager and storage before the view exists, because the UITextView
// base constructor needs a container that is already wired up.
VTFixedLineHeightTextView::TextStack VTFixedLineHeightTextView::makeTextStack() {
    TextStack stack{std::make_shared<NSTextStorage>(), std::make_shared<TextCenterAlignedLayoutManager>(),
                    NSTextContainer::make()};
    // Without padding, text starts exactly at the container inset, which is also where
    // updatePlaceholder pins its label.
    stack.container->lineFragmentPadding = 0;
    auto& manager = *stack.layoutManager;
    manager.extraSpaceEnabled = false;
    manager.extraSpaceWidth = 20;
    manager.extraSpaceBefore = {3, 7};
    stack.layoutManager->addTextContainer(stack.container);
    stack.storage->addLayoutManager(stack.layoutManager);
    return stack;
}

// Builds the stack first and delegates, so that the private constructor can pass the container to
// the base class and still keep the other two parts as members.
VTFixedLineHeightTextView::VTFixedLineHeightTextView(const Typography::FontStyle& style, UIFontWeight weight,
                                                     const UIEdgeInsets& insets, bool selectable,
                                                     bool editable, bool scrollable)
    : VTFixedLineHeightTextView(makeTextStack(), style, weight, insets, selectable, editable, scrollable) {}

VTFixedLineHeightTextView::VTFixedLineHeightTextView(TextStack stack, const Typography::FontStyle& style,
                                                     UIFontWeight weight, const UIEdgeInsets& insets,
                                                     bool selectable, bool editable, bool scrollable)
    : UITextView(CGRect{}, stack.container),
      lineHeight_(style.lineHeightFor(Typography::shared().contentSizeCategory.wrappedValue())),
      layoutManager_(std::move(stack.layoutManager)),
      textStorage_(std::move(stack.storage)) {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto font = UIFont::systemFont(style.fontSize(category), weight);
    // The offset uses the same category as lineHeight_ above; mixing categories would push the
    // glyphs off centre.
    layoutManager_->baselineOffset = centringOffset(lineHeight_, *font);

    setFont(font);
    textContainer().lineFragmentPadding = 0;
    setTextContainerInset(insets);
    setBackgroundColor(UIColor::clear());
    setEditable(editable);
    setScrollEnabled(scrollable);
    setSelectable(selectable);

    // Text typed by the user takes these attributes, so it matches the view's metrics even if the
    // styled setText is never called.
    typingAttributes.font = font;
    typingAttributes.paragraphStyle = fixedLines(lineHeight_, font->lineHeight());
    typingAttributes.foregroundColor = Palette::textPrimary();

    // Kept so that applyContentSizeCategory can look up sizes for a new category. The subscription
    // skips its first value because the current category has just been applied here.
    fontStyle_ = style;
    // The subscription ends with the view, and a queued delivery is dropped once it has ended.
    cancellable_ = Typography::shared()
                       .contentSizeCategory.publisher()
                       .dropFirst()
                       .receiveOn(Concurrency::MainActor::executor())
                       .sink([this](UIContentSizeCategory) { applyContentSizeCategory(); });
    delegate = delegateProxy();
    initialized_ = true;
}

VTFixedLineHeightTextView::~VTFixedLineHeightTextView() {
    // The proxy is shared and can outlive the view if someone else holds it. Clearing the back
    // pointer makes textView() return null and stops textViewDidChange from touching a destroyed
    // view.
    if (delegateProxy_) delegateProxy_->textView_ = nullptr;
}

// Creates the proxy on the first call, which the constructor makes, and returns the same object
// from then on.
const std::shared_ptr<VTFixedLineHeightTextView::DelegateProxy>& VTFixedLineHeightTextView::delegateProxy() {
    if (!delegateProxy_) {
        delegateProxy_ = std::make_shared<DelegateProxy>();
        delegateProxy_->textView_ = this;
    }
    return delegateProxy_;
}

void VTFixedLineHeightTextView::setText(std::string_view text, const UIColor& color,
                                        NSTextAlignment alignment, const NSAttributes& attributes) {
    // When applyContentSizeCategory calls this, the arguments refer to these very members, so each
    // assignment copies a value onto itself and the references stay usable below.
    color_ = color;
    alignment_ = alignment;
    attributes_ = attributes;
    const UIFontPtr current = font();
    const CGFloat p = current ? current->pointSize() : 0;
    NSAttributes a;
    // Just the size and weight of the current font carry over; the face becomes the system font
    // unless the extra attributes supply another.
    a.font = UIFont::systemFont(p, weightOf(current));
    NSParagraphStyle style = fixedLines(lineHeight_, p);
    style.alignment = alignment;
    a.paragraphStyle = style;
    // The layout manager already lifts the glyphs by its own baselineOffset, so an offset here
    // would be added on top of it.
    a.baselineOffset = 0;
    a.foregroundColor = color;
    // Must come after the defaults, since the merge order is what lets the extra attributes win.
    a.merge(attributes);
    setAttributedText(NSAttributedString(text, a));
    // Setting text from code does not trigger textViewDidChange, so the placeholder has to be
    // refreshed here.
    updatePlaceholder();
}

void VTFixedLineHeightTextView::updatePlaceholder() {
    // The label exists only while there is placeholder text and the view itself is empty;
    // otherwise it is removed and released, and a later call builds a new one.
    if (!placeholderText || placeholderText->empty() || !text().empty()) {
        if (!placeholderLabel_) return;
        placeholderLabel_->removeFromSuperview();
        placeholderLabel_ = nullptr;
        return;
    }
    if (!placeholderLabel_) {
        placeholderLabel_ = UILabel::make();
        // Lets a tap on the placeholder reach the text view beneath it, so editing can begin.
        placeholderLabel_->setUserInteractionEnabled(false);
        placeholderLabel_->setNumberOfLines(0);
        addSubview(placeholderLabel_);
        placeholderLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The insets are read once, when the label is created. With 8 points on both sides, a
        // 300-point view gives a 284-point label.
        const UIEdgeInsets inset = textContainerInset();
        NSLayoutConstraint::activate({
            placeholderLabel_->leadingAnchor().constraintEqualTo(leadingAnchor(), inset.left),
            placeholderLabel_->topAnchor().constraintEqualTo(topAnchor(), inset.top),
            placeholderLabel_->widthAnchor().constraintEqualTo(widthAnchor(), -(inset.left + inset.right)),
        });
    }
    // Without a colour, an alignment or a font the label stays as it is. The placeholder fields
    // are plain members, so call updatePlaceholder after assigning them.
    if (!placeholderColor || !placeholderAlignment || !font()) return;
    // The label's own fixed-line-height text, centred by half the extra height.
    ::setText(*placeholderLabel_, *placeholderText, *placeholderColor, font(), lineHeight_,
              *placeholderAlignment);
}

// The order matters: setText reads font() and lineHeight_, so both must hold their new values
// before the text is replayed.
void VTFixedLineHeightTextView::applyContentSizeCategory() {
    if (!fontStyle_) return;
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto font = UIFont::systemFont(fontStyle_->fontSize(category), weightOf(this->font()));
    setFont(font);
    lineHeight_ = fontStyle_->lineHeightFor(category);
    layoutManager_->baselineOffset = centringOffset(lineHeight_, *font);
    // The styled setText fills these three together. If it was never called, the text is not
    // rebuilt and only the font, line height and baseline offset change.
    if (color_ && alignment_ && attributes_)
        setText(std::string(text()), *color_, *alignment_, *attributes_);
    // Needed for the case where the replay above was skipped, since setText would otherwise have
    // refreshed the placeholder.
    updatePlaceholder();
}

// MARK: delegate proxy

namespace {
// Locking the weak pointer keeps the external delegate alive for the length of the call. With none
// set, or one already gone, the fallback is the answer.
template <class R, class Call>
R forward(const std::weak_ptr<UITextViewDelegate>& external, R fallback, Call call) {
    if (auto d = external.lock()) return call(*d);
    return fallback;
}
template <class Call>
void forward(const std::weak_ptr<UITextViewDelegate>& external, Call call) {
    if (auto d = external.lock()) call(*d);
}
}  // namespace

// The fallback of true lets editing begin when no external delegate objects; the other yes-or-no
// calls use the same default.
bool VTFixedLineHeightTextView::DelegateProxy::textViewShouldBeginEditing(UITextView& v) {
    return forward(externalDelegate, true,
                   [&](UITextViewDelegate& d) { return d.textViewShouldBeginEditing(v); });
}
bool VTFixedLineHeightTextView::DelegateProxy::textViewShouldEndEditing(UITextView& v) {
    return forward(externalDelegate, true,
                   [&](UITextViewDelegate& d) { return d.textViewShouldEndEditing(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::textViewDidBeginEditing(UITextView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.textViewDidBeginEditing(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::textViewDidEndEditing(UITextView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.textViewDidEndEditing(v); });
}
bool VTFixedLineHeightTextView::DelegateProxy::textViewShouldChangeTextIn(UITextView& v, NSRange range,
                                                                          std::string_view replacement) {
    return forward(externalDelegate, true, [&](UITextViewDelegate& d) {
        return d.textViewShouldChangeTextIn(v, range, replacement);
    });
}
void VTFixedLineHeightTextView::DelegateProxy::textViewDidChange(UITextView& v) {
    // Runs before forwarding, so the external delegate sees the placeholder already matching the
    // new text.
    if (textView_) textView_->updatePlaceholder();
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.textViewDidChange(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::textViewDidChangeSelection(UITextView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.textViewDidChangeSelection(v); });
}
bool VTFixedLineHeightTextView::DelegateProxy::textViewShouldInteractWithURL(UITextView& v,
                                                                             const std::string& url,
                                                                             NSRange range) {
    return forward(externalDelegate, true,
                   [&](UITextViewDelegate& d) { return d.textViewShouldInteractWithURL(v, url, range); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewDidScroll(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewDidScroll(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewWillBeginDragging(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewWillBeginDragging(v); });
}
// The target is passed on by reference, so an external delegate can change where the scroll comes
// to rest.
void VTFixedLineHeightTextView::DelegateProxy::scrollViewWillEndDragging(UIScrollView& v, CGPoint velocity,
                                                                         CGPoint& target) {
    forward(externalDelegate,
            [&](UITextViewDelegate& d) { d.scrollViewWillEndDragging(v, velocity, target); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewDidEndDragging(UIScrollView& v,
                                                                        bool willDecelerate) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewDidEndDragging(v, willDecelerate); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewWillBeginDecelerating(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewWillBeginDecelerating(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewDidEndDecelerating(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewDidEndDecelerating(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewDidEndScrollingAnimation(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(v); });
}
bool VTFixedLineHeightTextView::DelegateProxy::scrollViewShouldScrollToTop(UIScrollView& v) {
    return forward(externalDelegate, true,
                   [&](UITextViewDelegate& d) { return d.scrollViewShouldScrollToTop(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewDidScrollToTop(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewDidScrollToTop(v); });
}
void VTFixedLineHeightTextView::DelegateProxy::scrollViewDidChangeAdjustedContentInset(UIScrollView& v) {
    forward(externalDelegate, [&](UITextViewDelegate& d) { d.scrollViewDidChangeAdjustedContentInset(v); });
}
