/*
 * Edits, lays out and paints one line of styled text together with its placeholder, side views and
 * clear button. Edits and most setters store the new text, put the selection in range and finish
 * in changed, which asks for a redraw and a layout and scrolls the caret into view. Drawing, hit
 * testing and caret placement build the line anew through shownLayout and shift it by the shared
 * scrollX_, so they agree on where a character stands. Focus changes ask the delegate first, then
 * report to it and to the control's targets.
 */
#include "platform/uikit/UITextField.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/detail/CharacterSteps.hpp"
#include "platform/uikit/detail/ContentHash.hpp"
#include "platform/uikit/detail/TextLayout.hpp"

namespace UIKit {

namespace {
// Side of the square that is both the drawn circle and the area touchesEnded tests for a tap.
constexpr CGFloat kClearButtonSize = 19;
// Applies on both sides and only with a border: text 100 wide asks for 114 in sizeThatFits.
constexpr CGFloat kBorderPadding = 7;
// Also reserved beside the text: a line counts as fitting only when its width plus this stays
// within the rectangle.
constexpr CGFloat kCaretWidth = 2;

// One line, cut at the end when it does not fit.
detail::TextLayout::Options lineOptions(const UIFontPtr& font, const UIColor& color, NSTextAlignment alignment,
                                        CGFloat width) {
    detail::TextLayout::Options o;
    // A width of 0 leaves the line unbounded, which sizeThatFits and shownLayout use to learn its
    // full length.
    o.size = {width, 0};
    o.maximumNumberOfLines = 1;
    o.lineBreakMode = NSLineBreakMode::byClipping;
    o.defaultFont = font;
    o.defaultColor = color;
    o.defaultAlignment = alignment;
    return o;
}

// Where the caret stands in a laid-out line before the character at a location.
CGFloat caretOffset(const detail::TextLayout& line, std::size_t location) {
    // Nothing stands before location 0, so there is no range to measure; the line's left edge is
    // used, which moves with the alignment.
    if (location == 0) return line.usedRect().minX();
    return line.boundingRectForRange({0, location}).maxX();
}
}  // namespace

// The font is set from the start because the measuring code reads its line height and ascender
// without a null check.
UITextField::UITextField(const CGRect& frame) : UIControl(frame), font_(UIFont::systemFont(17)) {}

UITextField::~UITextField() {
    // The keyboard is otherwise hidden by resignFirstResponder, which is not called on
    // destruction.
    if (isFirstResponder()) UIKeyboard::hide();
}

NSAttributes UITextField::baseAttributes() const {
    NSAttributes a = defaultAttributes_;
    // Written over the defaults, so the field's own font and colour win over those in
    // defaultAttributes_.
    a.font = font_;
    a.foregroundColor = textColor_;
    return a;
}

// Callers set text_ and selection_ first, since the scroll offset is worked out from the
// selection's end. Only edits marked byUser send editingChanged, so a target that calls setText in
// its handler does not trigger itself again.
void UITextField::changed(bool byUser) {
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    reveal(selection_.end());
    if (byUser) sendActions(UIControlEvents::editingChanged);
}

void UITextField::setText(std::string_view text) {
    text_ = NSAttributedString(text, baseAttributes());
    // The caret goes behind the last character: text of length 5 gives {5, 0}.
    selection_ = {text_.length(), 0};
    changed(false);
}

void UITextField::setAttributedText(const NSAttributedString& text) {
    // The runs keep the attributes they came with; the field's font and colour reach them only
    // through a later setFont, setTextColor or setDefaultTextAttributes.
    text_ = text;
    selection_ = {text_.length(), 0};
    changed(false);
}

void UITextField::setPlaceholder(std::string_view placeholder) {
    NSAttributes a;
    a.font = font_;
    // The placeholder has its own faint colour, which setTextColor leaves alone, while setFont
    // does restyle it.
    a.foregroundColor = UIColor::fromHex(0x3C3C43, 0.3);
    placeholder_ = NSAttributedString(placeholder, a);
    changed(false);
}

void UITextField::setAttributedPlaceholder(const NSAttributedString& placeholder) {
    placeholder_ = placeholder;
    changed(false);
}

void UITextField::setFont(UIFontPtr font) {
    // A null font brings back the default, which keeps font_ non-null for the measuring code.
    font_ = font ? std::move(font) : UIFont::systemFont(17);
    // Only the font is filled in, so addAttributes leaves the colours and other attributes of each
    // run as they are.
    NSAttributes a;
    a.font = font_;
    if (!text_.empty()) text_.addAttributes(a, text_.fullRange());
    if (!placeholder_.empty()) placeholder_.addAttributes(a, placeholder_.fullRange());
    changed(false);
}

void UITextField::setTextColor(UIColor color) {
    textColor_ = std::move(color);
    NSAttributes a;
    a.foregroundColor = textColor_;
    if (!text_.empty()) text_.addAttributes(a, text_.fullRange());
    // A colour changes no measurement, so a redraw is enough and the layout work in changed is
    // left out.
    setNeedsDisplay();
}

void UITextField::setDefaultTextAttributes(const NSAttributes& attributes) {
    defaultAttributes_ = attributes;
    // The font and colour are copied into the field before baseAttributes is called below;
    // otherwise the old ones would overwrite those just given. Attributes that are absent leave
    // the field's values in place.
    if (attributes.font) font_ = attributes.font;
    if (attributes.foregroundColor) textColor_ = *attributes.foregroundColor;
    if (attributes.paragraphStyle) textAlignment = attributes.paragraphStyle->alignment;
    if (!text_.empty()) text_.addAttributes(baseAttributes(), text_.fullRange());
    changed(false);
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
    // The old view is detached before the pointer is replaced, so it does not stay behind as a
    // subview. A null view just removes it; the frame and visibility of a new one are set in
    // layoutSubviews.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void UITextField::setSelectedRange(NSRange range) {
    const std::size_t len = text_.length();
    // Clamped to the text, location first: with length 5, {3, 10} becomes {3, 2} and {9, 1}
    // becomes {5, 0}. An unchanged range returns early, so the delegate hears only of real moves.
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    if (range == selection_) return;
    selection_ = range;
    reveal(range.end());
    if (auto d = delegate.lock()) d->textFieldDidChangeSelection(*this);
}

void UITextField::showSelection(NSRange range, std::size_t head) {
    setSelectedRange(range);
    // setSelectedRange scrolls to the range's end, but the moving head may be its start, so it is
    // revealed last and decides the offset. This also runs when the range did not change.
    reveal(head);
}

bool UITextField::replace(NSRange range, std::string_view text) {
    const std::size_t len = text_.length();
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    // The delegate sees the clamped range and the text as given, with its line breaks still in it.
    // A refusal returns before anything is touched.
    if (auto d = delegate.lock(); d && !d->textFieldShouldChangeCharactersIn(*this, range, text)) return false;
    // One line: line breaks typed or pasted become spaces.
    std::string clean(text);
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    // Counted in UTF-16 units like the ranges, not in bytes: an emoji may take 4 bytes of UTF-8
    // but 2 units here.
    const std::size_t inserted = utf16Length(clean);
    text_.replaceCharacters(range, clean);
    // An empty replacement is a deletion and leaves no new characters to style.
    if (inserted > 0) {
        NSAttributes typed = baseAttributes();
        typed.merge(typingAttributes);
        text_.setAttributes(typed, {range.location, inserted});
    }
    // The caret lands behind the new text: replacing {2, 3} with "ab" gives {4, 0}.
    selection_ = {range.location + inserted, 0};
    changed(true);
    // selection_ was written directly, past setSelectedRange, so the delegate is told here, after
    // the targets have received editingChanged.
    if (auto d = delegate.lock()) d->textFieldDidChangeSelection(*this);
    return true;
}

void UITextField::insertText(std::string_view text) {
    // Key input counts only while the field has the focus; replace itself does not check this.
    if (!isFirstResponder()) return;
    (void)replace(selection_, text);
}

void UITextField::insertNewline() {
    // The line holds no breaks, so Return changes no text and only sends an event, unless the
    // delegate refuses. The focus is not given up here.
    if (auto d = delegate.lock(); d && !d->textFieldShouldReturn(*this)) return;
    sendActions(UIControlEvents::editingDidEndOnExit);
}

void UITextField::clear() {
    // The delegate is asked even when the field is empty; the check below then ends without an
    // event.
    if (auto d = delegate.lock(); d && !d->textFieldShouldClear(*this)) return;
    if (text_.empty()) return;
    text_ = NSAttributedString();
    selection_ = {};
    changed(true);
}

bool UITextField::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    // Asking again while focused succeeds without questioning the delegate or sending a second
    // editingDidBegin.
    if (isFirstResponder()) return true;
    if (auto d = delegate.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!UIControl::becomeFirstResponder()) return false;
    // Clearing waits until the focus is really won, so a refusal by the delegate or the base class
    // costs no text.
    if (clearsOnBeginEditing && !text_.empty()) {
        text_ = NSAttributedString();
        selection_ = {};
        changed(true);
    }
    UIKeyboard::show();
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActions(UIControlEvents::editingDidBegin);
    // Side views and the clear button may depend on isEditing, which has just changed.
    setNeedsLayout();
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
    UIControl::resignFirstResponder();
    // The keyboard stays up when the focus passes to another key input. With no successor the cast
    // yields null and the keyboard is hidden.
    if (!dynamic_cast<UIKeyInput*>(UIResponder::incomingFirstResponder())) UIKeyboard::hide();
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActions(UIControlEvents::editingDidEnd);
    setNeedsLayout();
    return true;
}

bool UITextField::shows(UITextFieldViewMode mode) const {
    switch (mode) {
        case UITextFieldViewMode::never: return false;
        case UITextFieldViewMode::whileEditing: return isEditing();
        case UITextFieldViewMode::unlessEditing: return !isEditing();
        case UITextFieldViewMode::always: return true;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

bool UITextField::showsClearButton() const { return shows(clearButtonMode) && hasText(); }

CGRect UITextField::leftViewRectForBounds(const CGRect& b) const {
    // A hidden view gives an empty rectangle at the left edge, so textRectForBounds can use its
    // maxX without a special case.
    if (!leftView_ || !shows(leftViewMode)) return {b.origin.x, b.origin.y, 0, 0};
    // A negative intrinsic width means that the view has no size of its own; its current bounds
    // are taken instead.
    const CGSize s = leftView_->intrinsicContentSize().width >= 0 ? leftView_->intrinsicContentSize()
                                                                   : leftView_->bounds().size;
    // Centred vertically: a view 20 high in bounds 44 high starts 12 below the top.
    return {b.minX(), b.minY() + (b.height() - s.height) / 2, s.width, s.height};
}

CGRect UITextField::rightViewRectForBounds(const CGRect& b) const {
    if (!rightView_ || !shows(rightViewMode)) return {b.maxX(), b.origin.y, 0, 0};
    const CGSize s = rightView_->intrinsicContentSize().width >= 0 ? rightView_->intrinsicContentSize()
                                                                    : rightView_->bounds().size;
    return {b.maxX() - s.width, b.minY() + (b.height() - s.height) / 2, s.width, s.height};
}

CGRect UITextField::clearButtonRectForBounds(const CGRect& b) const {
    // Without a button the rectangle collapses onto the right view's left edge, and the text may
    // run up to there.
    if (!showsClearButton()) return {rightViewRectForBounds(b).minX(), b.origin.y, 0, 0};
    // Placed beside the right view with a gap of 5: in bounds 200 wide with no right view, the
    // button spans 176 to 195.
    const CGFloat right = rightViewRectForBounds(b).minX() - 5;
    return {right - kClearButtonSize, b.minY() + (b.height() - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

CGRect UITextField::textRectForBounds(const CGRect& b) const {
    const CGFloat pad = borderStyle == UITextBorderStyle::none ? 0 : kBorderPadding;
    // The side view's edge or the border padding counts, whichever lies further in. With a border,
    // a width of 200 and nothing else shown, the text runs from 7 to 193.
    const CGFloat left = std::max(leftViewRectForBounds(b).maxX(), b.minX() + pad);
    const CGFloat right = std::min(clearButtonRectForBounds(b).minX(), b.maxX() - pad);
    // Side views wider than the field would give a negative width, so it stops at 0.
    return {left, b.minY(), std::max<CGFloat>(0, right - left), b.height()};
}

CGSize UITextField::sizeThatFits(CGSize) const {
    const NSAttributedString& shown = text_.empty() ? placeholder_ : text_;
    // With neither text nor placeholder a space is measured, so that the line has a height; its
    // width is dropped below.
    detail::TextLayout layout(shown.empty() ? NSAttributedString(" ", baseAttributes()) : shown,
                              lineOptions(font_, textColor_, textAlignment, 0));
    CGFloat width = shown.empty() ? 0 : layout.usedRect().size.width;
    CGFloat height = std::max(layout.usedRect().size.height, font_->lineHeight());
    // Empty bounds will do here, since only the width is read and it does not depend on them.
    if (leftView_ && shows(leftViewMode)) width += leftViewRectForBounds({}).width();
    if (rightView_ && shows(rightViewMode)) {
        width += rightViewRectForBounds({}).width();
        height = std::max(height, rightViewRectForBounds({}).height());
    }
    if (borderStyle != UITextBorderStyle::none) {
        width += 2 * kBorderPadding;
        height += 8;
    }
    // Rounded up so that a fractional width such as 80.2 still has room, as 81.
    return {std::ceil(width), std::ceil(height)};
}

CGSize UITextField::intrinsicContentSize() const { return sizeThatFits({}); }

CGFloat UITextField::firstBaselineOffsetFromTop() const {
    const CGRect r = textRectForBounds(bounds());
    // Half of the spare height plus the ascender: a text rectangle 44 high at the top, line height
    // 20 and ascender 16 give 12 + 16 = 28.
    return r.minY() - bounds().minY() + (r.height() - font_->lineHeight()) / 2 + font_->ascender();
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!shows(leftViewMode));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!shows(rightViewMode));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    // A new width can change whether the line fits, so the scroll offset is worked out again.
    reveal(selection_.end());
}

std::string UITextField::displayedText() const {
    if (!traits.isSecureTextEntry) return text_.string();
    std::string dots;
    // Characters are counted, not UTF-16 units, so an emoji shows one dot. Each dot is itself one
    // unit, which lets a character count serve as a location in the dotted line.
    for (std::size_t i = detail::characterCount(text_, text_.length()); i > 0; --i) dots += "\u2022";
    return dots;
}

std::size_t UITextField::shownLocation(std::size_t location) const {
    location = std::min(location, text_.length());
    // For "a", an emoji of two units and "b", location 3 before the "b" becomes 2 in the dotted
    // line.
    return traits.isSecureTextEntry ? detail::characterCount(text_, location) : location;
}

std::size_t UITextField::textLocation(std::size_t shown) const {
    if (!traits.isSecureTextEntry) return std::min(shown, text_.length());
    // The way back: dot 2 of that same text gives location 3, never the middle of a character.
    return detail::locationOfCharacter(text_, shown);
}

CGRect UITextField::currentTextRect() const {
    // Subclasses may override either rectangle; drawing, scrolling and hit testing all ask here,
    // so they use the same one.
    return isEditing() ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
}

std::unique_ptr<detail::TextLayout> UITextField::shownLayout(const CGRect& r, bool& scrolls) const {
    // Dots take the base attributes, because the runs of the real text do not line up with them.
    const NSAttributedString shown =
        traits.isSecureTextEntry ? NSAttributedString(displayedText(), baseAttributes()) : text_;
    const auto layout = [&](NSTextAlignment alignment, CGFloat width) {
        return std::make_unique<detail::TextLayout>(shown, lineOptions(font_, textColor_, alignment, width));
    };
    auto line = layout(NSTextAlignment::natural, 0);
    // In a rectangle 100 wide, text 97 wide fits with its caret (99), while text 99 wide scrolls
    // (101).
    scrolls = line->usedRect().size.width + kCaretWidth > r.width();
    if (!scrolls) line = layout(textAlignment, r.width());
    return line;
}

void UITextField::reveal(std::size_t location) {
    const CGRect r = currentTextRect();
    const CGFloat before = scrollX_;
    bool scrolls = false;
    // Outside editing, or with no text, no line is built and scrolls stays false; the offset then
    // returns to 0 and the null line is not read.
    const auto line = isEditing() && !text_.empty() ? shownLayout(r, scrolls) : nullptr;
    if (!scrolls) {
        scrollX_ = 0;
    } else {
        const CGFloat x = caretOffset(*line, shownLocation(location));
        const CGFloat room = r.width() - kCaretWidth;
        // Moves just far enough: in a rectangle 100 wide, room is 98, so a caret at 150 gives
        // offset 52. If it then goes to 30, the next line sets the offset to 30.
        if (x - scrollX_ > room) scrollX_ = x - room;
        if (x < scrollX_) scrollX_ = x;
        // After a deletion the old offset may lie beyond the shorter line; this limit pulls the
        // line back so that no gap opens at its end.
        const CGFloat farthest = std::max<CGFloat>(0, line->usedRect().maxX() + kCaretWidth - r.width());
        scrollX_ = std::clamp<CGFloat>(scrollX_, 0, farthest);
    }
    if (scrollX_ != before) setNeedsDisplay();
}

CGRect UITextField::caretRectAt(std::size_t location) const {
    const CGRect r = currentTextRect();
    const CGFloat lineHeight = font_->lineHeight();
    const CGFloat top = r.minY() + (r.height() - lineHeight) / 2;
    CGFloat x = r.minX();
    if (!text_.empty()) {
        bool scrolls = false;
        const auto line = shownLayout(r, scrolls);
        // While the line fits, its alignment is already part of the caret offset; scrollX_ counts
        // only for a line that scrolls.
        x += caretOffset(*line, shownLocation(location)) - (scrolls ? scrollX_ : 0);
    }
    // The caret stays inside the rectangle, as draw paints it without a clip. The inner max keeps
    // the limits in order when the rectangle is narrower than the caret, as std::clamp requires.
    return {std::clamp(x, r.minX(), std::max(r.minX(), r.maxX() - kCaretWidth)), top, kCaretWidth, lineHeight};
}

std::optional<std::size_t> UITextField::locationAt(CGPoint p) const {
    const CGRect r = currentTextRect();
    const CGRect caret = caretRectAt(0);
    // Only the height of the caret's rectangle matters here, and it is the same for each location.
    // Points above or below the line give no location.
    if (p.y < caret.minY() || p.y >= caret.maxY()) return std::nullopt;
    if (text_.empty()) return 0;
    bool scrolls = false;
    const auto line = shownLayout(r, scrolls);
    if (line->lines().empty()) return 0;
    // The point moves into the line's coordinates, undoing the scroll, and takes the line's own
    // middle as its height, so only x decides the character.
    const CGPoint inLine{p.x - r.minX() + (scrolls ? scrollX_ : 0), line->lines().front().rect.midY()};
    const auto index = line->characterIndexAt(inLine);
    if (!index) return std::nullopt;
    // A point on the right half of a character puts the caret after it.
    const std::size_t at = textLocation(*index);
    const std::size_t next = detail::nextCharacter(text_, at);
    const std::size_t shownNext = shownLocation(next);
    // Measured in the shown line: a secure character of two units is one dot, hence the length
    // comes from shownNext and not from next.
    const CGRect g = line->boundingRectForRange({*index, shownNext - *index});
    return inLine.x > g.midX() ? next : at;
}

std::optional<CGRect> UITextField::caretRectInWindow() const {
    if (!window()) return std::nullopt;
    return convertRectTo(caretRectAt(selection_.location), nullptr);
}

void UITextField::draw(CGContext& context, const CGRect&) const {
    const CGRect b = bounds();
    const auto traitsNow = traitCollection();
    if (borderStyle == UITextBorderStyle::line || borderStyle == UITextBorderStyle::bezel) {
        context.setStrokeColor(UIColor::separator().cgColor(traitsNow));
        context.setLineWidth(1);
        // A stroke is centred on its path, so moving it in by half its width keeps the whole line
        // within the bounds.
        context.strokePath(UIBezierPath::rect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}));
    } else if (borderStyle == UITextBorderStyle::roundedRect) {
        context.setStrokeColor(UIColor::separator().cgColor(traitsNow));
        context.setLineWidth(1);
        context.strokePath(
            UIBezierPath::roundedRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}, 5));
    }
    const CGRect r = currentTextRect();
    const CGFloat lineHeight = font_->lineHeight();
    const CGFloat lineTop = r.minY() + (r.height() - lineHeight) / 2;
    if (text_.empty() && !placeholder_.empty()) {
        detail::TextLayout layout(placeholder_, lineOptions(font_, textColor_, textAlignment, r.width()));
        const CGFloat h = layout.usedRect().size.height;
        context.saveGState();
        // A scrolled line reaches past the rectangle and would otherwise run over the side views
        // and the clear button.
        context.clip(r);
        layout.draw(context, {r.minX(), r.minY() + (r.height() - h) / 2});
        context.restoreGState();
    } else if (!text_.empty()) {
        bool scrolls = false;
        const auto line = shownLayout(r, scrolls);
        const CGFloat h = line->usedRect().size.height;
        const CGPoint origin{r.minX() - (scrolls ? scrollX_ : 0), r.minY() + (r.height() - h) / 2};
        context.saveGState();
        context.clip(r);
        // The highlight is filled before the line is drawn, so the characters stay on top of it.
        if (isEditing() && selection_.length > 0) {
            const std::size_t from = shownLocation(selection_.location);
            const CGRect g = line->boundingRectForRange({from, shownLocation(selection_.end()) - from});
            context.setFillColor(tintColor().withAlphaComponent(0.25).cgColor(traitsNow));
            context.fill({origin.x + g.minX(), lineTop, g.width(), lineHeight});
        }
        line->draw(context, origin);
        context.restoreGState();
    }
    if (showsClearButton()) {
        const CGRect c = clearButtonRectForBounds(b);
        context.setFillColor(UIColor::fromHex(0xC7C7CC).cgColor(traitsNow));
        context.fillPath(UIBezierPath::ovalIn(c));
    }
    // A selected range has its highlight instead of a caret. The blink is asked last, only once a
    // caret is due.
    if (isEditing() && selection_.length == 0 && caretBlink_.shows(*this, selection_.location, text_.length(),
                                                                       caretRectAt(selection_.location))) {
        context.setFillColor(tintColor().cgColor(traitsNow));
        context.fill(caretRectAt(selection_.location));
    }
}

// The text and its colours change through the setters; these are plain fields or the editing state.
std::uint64_t UITextField::contentVersion() const {
    detail::ContentHash h(UIControl::contentVersion());
    // scrollX_ belongs here because a scrolled line looks different although its text is the same.
    h.add(selection_.location).add(selection_.length).add(isEditing()).add(isEnabled()).add(scrollX_);
    h.add(textAlignment).add(borderStyle).add(clearButtonMode).add(traits.isSecureTextEntry);
    return h.value();
}

void UITextField::touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) {
    UIControl::touchesEnded(touches, event);
    if (!isEnabled() || touches.empty()) return;
    const CGPoint p = (*touches.begin())->locationInView(this);
    // Tested before the focus is requested, so a tap on the button clears the text without
    // starting to edit.
    if (showsClearButton() && clearButtonRectForBounds(bounds()).contains(p)) {
        clear();
        return;
    }
    // The first tap begins editing at the end; a tap while editing puts the caret there.
    const bool wasEditing = isEditing();
    if (!becomeFirstResponder()) return;
    // Read after the focus is won, since clearsOnBeginEditing may just have emptied the text.
    const std::size_t end = text_.length();
    // The tap's height is replaced by the caret's middle, so a tap anywhere in the field's height
    // counts; locationAt would refuse points off the line.
    const auto at = wasEditing ? locationAt({p.x, caretRectAt(0).midY()}) : std::nullopt;
    setSelectedRange({at.value_or(end), 0});
}

}  // namespace UIKit
