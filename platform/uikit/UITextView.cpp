/*
 * Shows and edits text of many lines on a stack of storage, layout manager and container, taken
 * from the caller or made here. Changes write to the storage, then set selection_, and end in
 * textDidChange, which measures again, asks for a redraw and tells the delegate of user edits.
 * Input methods work through setMarkedText, which keeps the open composition in marked_ until
 * insertText or unmarkText ends it. The layout manager works in container coordinates: inset_ is
 * added to place what it returns and subtracted from touch points before it is asked.
 */
#include "platform/uikit/UITextView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILongPressGestureRecognizer.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/detail/CharacterSteps.hpp"
#include "platform/uikit/detail/ContentHash.hpp"

namespace UIKit {

using detail::nextCharacter;
using detail::previousCharacter;

UITextView::UITextView(const CGRect& frame, std::shared_ptr<NSTextContainer> textContainer)
    : UIScrollView(frame), font_(UIFont::systemFont(12)) {
    container_ = textContainer ? std::move(textContainer) : NSTextContainer::make();
    if (NSLayoutManager* lm = container_->layoutManager()) {
        if (NSTextStorage* storage = lm->textStorage()) {
            // Null for a storage that no shared_ptr owns; the view then makes its own below.
            storage_ = storage->weak_from_this().lock();
            // The container knows its manager only as a raw pointer, so the owning pointer is
            // looked up among the storage's managers.
            for (const auto& m : storage->layoutManagers())
                if (m.get() == lm) layoutManager_ = m;
        }
    }
    // Pieces the caller did not set up are made here.
    if (!layoutManager_) {
        layoutManager_ = std::make_shared<NSLayoutManager>();
        layoutManager_->addTextContainer(container_);
    }
    if (!storage_) {
        storage_ = std::make_shared<NSTextStorage>();
        storage_->addLayoutManager(layoutManager_);
    }
    // Empty text has no run to take a font from, so the manager is told which one to use.
    layoutManager_->setEmptyTextFont(font_);
    setBackgroundColor(UIColor::systemBackground());
    alwaysBounceVertical = false;
    // The recogniser belongs to this view, so it never outlives it.
    editMenuPress_ = UILongPressGestureRecognizer::make([this](UIGestureRecognizer& press) {
        // A long press reports several states; reacting to the first alone opens the menu once per
        // press.
        if (press.state() != UIGestureRecognizerState::began || !selectable_) return;
        if (!isFirstResponder()) (void)becomeFirstResponder();
        (void)presentEditMenu();
    });
    addGestureRecognizer(editMenuPress_);
}

UITextView::~UITextView() {
    // A view destroyed while focused does not pass through resignFirstResponder, so the keyboard
    // is hidden here.
    if (isFirstResponder()) UIKeyboard::hide();
}

std::shared_ptr<UIScrollViewDelegate> UITextView::scrollDelegate() const {
    // The text delegate also receives the scroll callbacks; the base class's delegate is used only
    // when there is none.
    if (auto d = delegate.lock()) return d;
    return UIScrollView::scrollDelegate();
}

NSAttributes UITextView::attributesForTyping() const {
    NSAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    // Natural alignment adds no paragraph style, so typed text carries one only if an alignment or
    // typingAttributes ask for it.
    if (alignment_ != NSTextAlignment::natural) {
        NSParagraphStyle p;
        p.alignment = alignment_;
        a.paragraphStyle = p;
    }
    // Merged last, so typingAttributes win over the view's font, colour and alignment.
    a.merge(typingAttributes);
    return a;
}

NSAttributedString UITextView::withLinkAttributes(const NSAttributedString& text) const {
    if (linkTextAttributes == NSAttributes{}) return text;
    NSAttributedString shown = text;
    // The runs are read from the original while the copy is changed, so the list does not shift
    // during the loop.
    for (const auto& run : text.runs())
        if (run.attributes.link) shown.addAttributes(linkTextAttributes, run.range);
    return shown;
}

std::vector<UITextView::ShownLine> UITextView::shownLines() const {
    const CGPoint origin{inset_.left, inset_.top};
    const auto rects = layoutManager_->lineFragmentRects();
    const auto ranges = layoutManager_->lineCharacterRanges();
    std::vector<ShownLine> lines;
    lines.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size() && i < ranges.size(); ++i) {
        // Each line has its own origin, so its rectangle is moved by that before lines are
        // compared; a line that only shifts sideways then counts as changed.
        const CGPoint at = layoutManager_->originForLine(i, rects[i], origin);
        lines.push_back({rects[i].offsetBy(at.x, at.y), ranges[i]});
    }
    return lines;
}

// Notes the lines on show before a change, so that textDidChange can redraw just the part that
// differs. It yields them only when the new text begins with the old one; with nothing returned,
// the whole view is redrawn. It must run before the storage is written, as it compares with the
// old text.
std::optional<std::vector<UITextView::ShownLine>> UITextView::linesKeptBy(const NSAttributedString& text) const {
    // A selection or composition shown is drawn over lines a change need not reach.
    if (isFirstResponder() || marked_ || !layoutManager_->isLaidOut() || !text.startsWith(*storage_))
        return std::nullopt;
    return shownLines();
}

void UITextView::setText(std::string_view text) {
    attributed_ = false;
    // Dropped before linesKeptBy is called, which returns nothing while a composition is open.
    marked_.reset();
    const NSAttributedString shown(text, attributesForTyping());
    const auto kept = linesKeptBy(shown);
    // Taken before the storage changes, because the version moves with the text; textDidChange
    // hands it on with the partial redraw.
    const std::uint64_t since = contentVersion();
    storage_->setAttributedString(shown);
    selection_ = {storage_->length(), 0};
    textDidChange(false, kept, since);
}

void UITextView::setAttributedText(const NSAttributedString& text) {
    attributed_ = true;
    marked_.reset();
    // The link attributes go on before the comparison, since the storage holds the old text with
    // them already applied.
    const NSAttributedString shown = withLinkAttributes(text);
    const auto kept = linesKeptBy(shown);
    const std::uint64_t since = contentVersion();
    storage_->setAttributedString(shown);
    selection_ = {storage_->length(), 0};
    textDidChange(false, kept, since);
}

void UITextView::replaceCharacters(NSRange range, const NSAttributedString& text) {
    attributed_ = true;
    marked_.reset();
    // Worked out before the replacement, against the old length, and then passed to edited as the
    // place where the change begins.
    const std::size_t from = std::min(range.location, storage_->length());
    if (linkTextAttributes == NSAttributes{})
        storage_->replaceCharacters(range, text);
    else
        storage_->replaceCharacters(range, withLinkAttributes(text));
    storage_->edited(from);
    selection_ = {storage_->length(), 0};
    textDidChange(false);
}

// Font and colour changes reach the whole text, each on its own: the other attributes stay.
void UITextView::restyle(const NSAttributes& attributes) {
    // Empty text has no runs to restyle; what is typed later gets the new values from
    // attributesForTyping.
    if (storage_->empty()) return;
    storage_->addAttributes(attributes, storage_->fullRange());
    storage_->edited();
    textDidChange(false);
}

void UITextView::setFont(UIFontPtr font) {
    font_ = font ? std::move(font) : UIFont::systemFont(12);
    layoutManager_->setEmptyTextFont(font_);
    NSAttributes a;
    a.font = font_;
    restyle(a);
}

void UITextView::setTextColor(UIColor color) {
    textColor_ = std::move(color);
    NSAttributes a;
    a.foregroundColor = textColor_;
    restyle(a);
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
    alignment_ = alignment;
    if (storage_->empty()) return;
    storage_->enumerateAttribute(NSAttributedStringKey::paragraphStyle, storage_->fullRange(),
                                 [&](const NSAttributes& at, NSRange r) {
                                     NSAttributes a;
                                     // Each run's own style is copied and only its alignment
                                     // changed, so other paragraph settings survive. A run without
                                     // a style starts from the default one.
                                     NSParagraphStyle p = at.paragraphStyle.value_or(NSParagraphStyle{});
                                     p.alignment = alignment;
                                     a.paragraphStyle = p;
                                     storage_->addAttributes(a, r);
                                 });
    storage_->edited();
    textDidChange(false);
}

void UITextView::setEditable(bool editable) {
    // Only text that can be edited takes the press for its edit menu: read-only text in a row
    // leaves the press to the row's own menu.
    if (editable && !editable_) addGestureRecognizer(editMenuPress_);
    // Acts only on a real change, so setting the same value twice does not remove the recogniser
    // again.
    if (!editable && editable_) removeGestureRecognizer(*editMenuPress_);
    editable_ = editable;
    // The delegate is asked as usual and may refuse. The view then keeps the focus, but insertText
    // drops input because editable_ is already false.
    if (!editable && isFirstResponder()) resignFirstResponder();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& inset) {
    inset_ = inset;
    setNeedsLayout();
    invalidateIntrinsicContentSize();
    // The insets narrow the lines: a view 320 wide with 8 on each side wraps at 304, so text may
    // need more lines and the content grows.
    updateContentSize();
}

void UITextView::setSelectedRange(NSRange range) {
    const std::size_t len = storage_->length();
    // Clamped as in a text of length 5, where {4, 3} becomes {4, 1}. The same range again returns
    // without a delegate call.
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    if (range == selection_) return;
    selection_ = range;
    if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
}

void UITextView::updateContainerSize(CGFloat width) const {
    // Lines wrap at the width inside the insets; the height is open, the content size follows.
    const CGSize size{std::max<CGFloat>(0, width - inset_.left - inset_.right), 0};
    if (container_->size != size) container_->size = size;
}

void UITextView::updateContentSize() {
    // Text that does not scroll and has no width yet is laid out once it is given one: a layout at no
    // width would be made for nothing.
    if (bounds().size.width <= 0 && !isScrollEnabled()) return;
    // The width comes first, because the used rectangle read next depends on where the lines wrap.
    updateContainerSize(bounds().size.width);
    const CGRect used = layoutManager_->usedRectForTextContainer();
    // Only empty text is as tall as a line of the view's own font: text that has its own fonts
    // leaves that one unread.
    const CGFloat emptyHeight = storage_->empty() && font_ ? font_->lineHeight() : 0;
    const CGFloat textHeight = std::max(used.maxY(), emptyHeight);
    // Rounded up after the insets are added: text 40.3 high with 8 above and below gives 57.
    setContentSize({bounds().size.width, std::ceil(textHeight + inset_.top + inset_.bottom)});
}

void UITextView::textDidChange(bool byUser, const std::optional<std::vector<ShownLine>>& kept, std::uint64_t since) {
    // The storage told its layout managers what changed.
    updateContentSize();
    invalidateIntrinsicContentSize();
    if (kept && layoutManager_->isLaidOut()) {
        // Text that went on from the shown one changes nothing above the first line that differs,
        // and the last line it had (its end may join what came).
        const auto lines = shownLines();
        // Index of the first line that differs between the old and the new layout.
        std::size_t first = 0;
        while (first < kept->size() && first < lines.size() && (*kept)[first] == lines[first]) ++first;
        // Old text of three lines that all match gives 3, which becomes 2: the last old line is
        // redrawn together with what follows it.
        if (!kept->empty()) first = std::min(first, kept->size() - 1);
        CGFloat top = 0;
        if (first < kept->size()) {
            const CGRect& was = (*kept)[first].rect;
            // The higher of the old and new tops, so both the place a line left and the one it
            // moved to are covered.
            top = std::min(was.minY(), first < lines.size() ? lines[first].rect.minY() : was.minY());
            // Glyphs can reach up past their line's box.
            top -= was.height();
        }
        constexpr CGFloat far = 1e6;
        // Reaches far past both sides and downwards from top, so everything from the first changed
        // line on is redrawn whatever the view's size.
        setNeedsDisplayInRect({-far, top, 2 * far, 2 * far}, since);
    } else {
        setNeedsDisplay();
    }
    // Changes made by the program end here; only user edits reach the delegate.
    if (!byUser) return;
    if (auto d = textDelegate()) d->textViewDidChange(*this);
}

bool UITextView::replace(NSRange range, std::string_view text) {
    const std::size_t len = storage_->length();
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    // Asked after clamping and before any change, so a refusal leaves text and selection as they
    // were.
    if (auto d = textDelegate(); d && !d->textViewShouldChangeTextIn(*this, range, text)) return false;
    NSAttributedString inserted(text, attributesForTyping());
    storage_->replaceCharacters(range, text);
    // Styles exactly the inserted part; its length comes from the attributed string, since
    // text.size() would count bytes.
    if (!text.empty()) storage_->setAttributes(attributesForTyping(), {range.location, inserted.length()});
    storage_->edited();
    selection_ = {range.location + inserted.length(), 0};
    textDidChange(true);
    if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
    // Runs after textDidChange has updated the content size, so a newly added last line can be
    // scrolled to.
    scrollRangeToVisible(selection_);
    return true;
}

void UITextView::insertText(std::string_view text) {
    if (!editable_) return;
    // Committed text takes the place of the composition.
    const NSRange range = marked_.value_or(selection_);
    marked_.reset();
    (void)replace(range, text);
}

void UITextView::insertNewline() {
    if (!editable_) return;
    // Return during a composition only accepts it; no line break goes into the text.
    if (marked_) return unmarkText();
    if (traits.enablesReturnKeyAutomatically && !hasText()) return;
    insertText("\n");
}

void UITextView::setMarkedText(std::string_view text, NSRange selectedRange) {
    if (!editable_) return;
    const std::size_t len = storage_->length();
    // Each call replaces the composition before it: "n" followed by "ni" leaves "ni", not "nni".
    // The first call takes the place of the selection.
    NSRange range = marked_.value_or(selection_);
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    const NSAttributedString composed(text, attributesForTyping());
    storage_->replaceCharacters(range, text);
    if (!text.empty()) storage_->setAttributes(attributesForTyping(), {range.location, composed.length()});
    storage_->edited();
    // An empty composition ends it, so no marked range of zero length is kept.
    if (composed.length() == 0) {
        marked_.reset();
    } else {
        marked_ = NSRange{range.location, composed.length()};
    }
    // selectedRange counts from the start of the composition: with "abc" at 10, {1, 5} becomes
    // {11, 2}.
    const std::size_t at = std::min(selectedRange.location, composed.length());
    selection_ = {range.location + at, std::min(selectedRange.length, composed.length() - at)};
    textDidChange(true);
    if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
    scrollRangeToVisible(selection_);
}

void UITextView::unmarkText() {
    if (!marked_) return;
    // Copied before the reset, which destroys the range. The composed text stays and the caret
    // goes behind it.
    const std::size_t end = marked_->end();
    marked_.reset();
    setSelectedRange({end, 0});
    // The underline has to vanish even when the selection did not move.
    setNeedsDisplay();
}

std::vector<std::shared_ptr<UIMenuElement>> UITextView::suggestedEditActions() {
    std::vector<std::shared_ptr<UIMenuElement>> actions;
    // A menu action can outlive the view, so it holds a weak pointer and does nothing once the
    // view is gone.
    const std::weak_ptr<UIView> weak = weak_from_this();
    const auto add = [&](std::string title, void (UITextEditing::*run)()) {
        actions.push_back(UIAction::make(std::move(title), nullptr, [weak, run](UIAction&) {
            if (const auto view = weak.lock()) {
                // The cast holds because the weak pointer was taken from this very view; the call
                // then goes through UITextEditing, where the member pointers come from.
                UITextEditing& editing = static_cast<UITextView&>(*view);
                (editing.*run)();
            }
        }));
    };
    const bool selected = selection_.length > 0;
    // Cut and Paste change the text and need an editable view, while Copy needs only a selection.
    if (editable_ && selected) add("Cut", &UITextEditing::cut);
    if (selected) add("Copy", &UITextEditing::copy);
    const auto clip = UIPasteboard::general().string();
    if (editable_ && clip && !clip->empty()) add("Paste", &UITextEditing::paste);
    // Left out when the text is empty or already wholly selected.
    if (!storage_->empty() && selection_.length < storage_->length())
        add("Select All", &UITextEditing::selectAll);
    return actions;
}

std::shared_ptr<UIMenu> UITextView::editMenu() {
    auto suggested = suggestedEditActions();
    // The delegate may return a menu of its own; null means the suggested actions are used.
    if (const auto d = textDelegate())
        if (auto shaped = d->textViewEditMenuForTextIn(*this, selection_, suggested)) return shaped;
    return UIMenu::make("", std::move(suggested));
}

bool UITextView::presentEditMenu() {
    if (!window()) return false;
    const auto menu = editMenu();
    // A delegate can keep the menu away by returning one without actions; the caller then gets
    // false.
    if (!menu || menu->flattenedActions().empty()) return false;
    return UIButtonMenuPresentation::present(menu, *this) != nullptr;
}

std::optional<CGRect> UITextView::caretRectInWindow() const {
    if (!window()) return std::nullopt;
    return convertRectTo(caretRect(), nullptr);
}

CGRect UITextView::caretRect() const { return caretRectAt(selection_.location); }

// The caret stands before the character at its place, on that character's line; at the end of a
// line that a line break closes (and at the end of the text) it stands after the character before.
CGRect UITextView::caretRectAt(std::size_t at) const {
    const CGFloat lineHeight = font_ ? font_->lineHeight() : 12;
    const CGFloat padding = container_->lineFragmentPadding;
    // Where the first character would stand, so the caret of empty text does not jump when typing
    // begins.
    const CGRect start{inset_.left + padding, inset_.top, 2, lineHeight};
    if (storage_->empty()) return start;
    at = std::min(at, storage_->length());
    const std::string& text = storage_->string();
    // Locations count UTF-16 units while the string is indexed by bytes, so byteOffset translates
    // before the character is read.
    const bool beforeBreak = at < storage_->length() && text[storage_->byteOffset(at)] == '\n';
    if (at < storage_->length() && !beforeBreak) {
        // Measured up to the next whole character, so one made of several units is not cut in
        // half.
        const CGRect g = layoutManager_->boundingRectForCharacterRange({at, nextCharacter(*storage_, at) - at});
        return {inset_.left + g.minX(), inset_.top + g.minY(), 2, g.height()};
    }
    // Reached when the text opens with a line break: no character comes before, so the break's own
    // box gives the height, or the font if that box is empty.
    if (at == 0) {
        const CGRect g = layoutManager_->boundingRectForCharacterRange({0, 1});
        return {start.minX(), inset_.top + g.minY(), 2, g.height() > 0 ? g.height() : lineHeight};
    }
    // Left are places before a break and the end of the text, both measured from the character in
    // front.
    const std::size_t before = previousCharacter(*storage_, at);
    const CGRect g = layoutManager_->boundingRectForCharacterRange({before, at - before});
    // Behind a break the caret opens the next line: at the end of "ab\n", location 3, it stands at
    // the left edge, just under the line of "ab".
    if (text[storage_->byteOffset(before)] == '\n')
        return {start.minX(), inset_.top + g.maxY(), 2, g.height() > 0 ? g.height() : lineHeight};
    return {inset_.left + g.maxX(), inset_.top + g.minY(), 2, g.height()};
}

std::optional<std::size_t> UITextView::locationAt(CGPoint p) const {
    const CGPoint inText{p.x - inset_.left, p.y - inset_.top};
    const auto index = layoutManager_->characterIndexForPoint(inText);
    if (!index) return std::nullopt;
    // A point past the last character gives the end of the text, which has no character to read
    // below.
    if (*index >= storage_->length()) return storage_->length();
    // A break has no halves to choose between; staying before it keeps the caret on the tapped
    // line instead of the next one.
    if (storage_->string()[storage_->byteOffset(*index)] == '\n') return *index;
    // A point on the right half of a character puts the caret after it.
    const std::size_t next = nextCharacter(*storage_, *index);
    const CGRect g = layoutManager_->boundingRectForCharacterRange({*index, next - *index});
    return inText.x > g.midX() ? next : *index;
}

void UITextView::showSelection(NSRange range, std::size_t head) {
    setSelectedRange(range);
    // Scrolls to the moving end alone, since a long selection may not fit the view as a whole.
    scrollRangeToVisible({head, 0});
    setNeedsDisplay();
}

void UITextView::scrollRangeToVisible(NSRange range) {
    if (!isScrollEnabled()) return;
    CGRect target = caretRectAt(range.location);
    if (range.length > 0) {
        const CGRect g = layoutManager_->boundingRectForCharacterRange(range);
        target = {inset_.left + g.minX(), inset_.top + g.minY(), g.width(), g.height()};
    }
    if (bounds().size.height <= 0) return;
    // The bottom inset is added so that the last line comes to rest with its margin showing.
    target.size.height += inset_.bottom;
    scrollRectToVisible(target, false);
}

bool UITextView::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    if (isFirstResponder()) return true;
    if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    // The keyboard and the delegate follow only once the base class has granted the focus.
    if (!UIScrollView::becomeFirstResponder()) return false;
    UIKeyboard::show();
    if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    // Called before the keyboard check and the delegate's notice, so the focus is already gone
    // when the delegate hears of it.
    UIScrollView::resignFirstResponder();
    // The keyboard stays when another input took over the focus.
    if (!dynamic_cast<UIKeyInput*>(UIResponder::incomingFirstResponder())) UIKeyboard::hide();
    if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
    return true;
}

NSLayoutManager* UITextView::ownLayoutFor(const NSTextContainer& c, const std::type_info& manager) const {
    const auto& own = *container_;
    // The own layout stands in only if the container would break lines in the same way and the
    // manager is exactly the type asked for, as a subclass could lay text out differently.
    // Otherwise the result is null.
    if (typeid(*layoutManager_) != manager || c.size != own.size ||
        c.lineFragmentPadding != own.lineFragmentPadding || c.lineBreakMode != own.lineBreakMode ||
        c.maximumNumberOfLines != own.maximumNumberOfLines)
        return nullptr;
    return layoutManager_.get();
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    // A width of 0 or less asks for the height at the view's present width.
    const CGFloat width = size.width > 0 ? size.width : bounds().size.width;
    // Measured on a fresh stack so the view's own layout stays as it is.
    auto c = NSTextContainer::make({std::max<CGFloat>(0, width - inset_.left - inset_.right), 0});
    c->lineFragmentPadding = container_->lineFragmentPadding;
    c->lineBreakMode = container_->lineBreakMode;
    c->maximumNumberOfLines = container_->maximumNumberOfLines;
    CGRect used;
    // At the view's own width this spares a second layout; any other width fails the size
    // comparison and is measured apart.
    NSLayoutManager* own = measuresWithOwnLayout ? ownLayoutFor(*c, typeid(NSLayoutManager)) : nullptr;
    if (own) {
        used = own->usedRectForTextContainer();
    } else {
        // The cast copies just the text and its attributes, so the temporary storage does not
        // share the view's layout managers.
        NSTextStorage storage(static_cast<const NSAttributedString&>(*storage_));
        auto lm = std::make_shared<NSLayoutManager>();
        lm->addTextContainer(c);
        storage.addLayoutManager(lm);
        used = lm->usedRectForTextContainer();
    }
    const CGFloat lineHeight = font_ ? font_->lineHeight() : 0;
    const CGFloat h = std::max(used.maxY(), storage_->empty() ? lineHeight : 0.0);
    return {width, std::ceil(h + inset_.top + inset_.bottom)};
}

CGSize UITextView::intrinsicContentSize() const {
    // A scrolling view takes any size it is given, so it reports none of its own.
    if (isScrollEnabled()) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    // Height depends on width, so the hint is preferred where there is one; the current bounds may
    // still be those of an earlier layout.
    const CGFloat width = layoutWidthHint() > 0 ? layoutWidthHint() : bounds().size.width;
    return {UIViewNoIntrinsicMetric, sizeThatFits({width, 0}).height};
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // A new width wraps the lines anew and so changes the content height.
    updateContentSize();
}

void UITextView::draw(CGContext& context, const CGRect&) const {
    // The bounds may have changed since the last layout, and glyphs must wrap at the width being
    // drawn.
    updateContainerSize(bounds().size.width);
    const CGPoint origin{inset_.left, inset_.top};
    if (isFirstResponder() && selection_.length > 0) {
        // Line by line: a selection over several lines is not one box.
        context.setFillColor(tintColor().withAlphaComponent(0.25).cgColor(traitCollection()));
        for (const NSRange& line : layoutManager_->lineCharacterRanges()) {
            // The part both share: line {10, 5} and selection {12, 10} give 12 to 15. Lines the
            // selection does not touch have from at or past to and are skipped.
            const std::size_t from = std::max(line.location, selection_.location);
            const std::size_t to = std::min(line.end(), selection_.end());
            if (from >= to) continue;
            const CGRect g = layoutManager_->boundingRectForCharacterRange({from, to - from});
            context.fill({origin.x + g.minX(), origin.y + g.minY(), g.width(), g.height()});
        }
    }
    // Drawn over the highlight and under the underline and the caret.
    layoutManager_->drawGlyphs(context, origin);
    if (marked_ && marked_->length > 0) {
        // The composition is underlined, line by line.
        context.setFillColor(textColor_.cgColor(traitCollection()));
        std::size_t at = marked_->location;
        while (at < marked_->end()) {
            // At least one character is taken each time round, so the loop moves on and ends.
            std::size_t next = nextCharacter(*storage_, at);
            const CGRect first = layoutManager_->boundingRectForCharacterRange({at, next - at});
            std::size_t end = next;
            while (end < marked_->end()) {
                const std::size_t after = nextCharacter(*storage_, end);
                const CGRect g = layoutManager_->boundingRectForCharacterRange({end, after - end});
                // A different top edge means that the composition has wrapped; the stretch ends
                // there and the next round starts on the new line.
                if (g.minY() != first.minY()) break;
                end = after;
            }
            const CGRect line = layoutManager_->boundingRectForCharacterRange({at, end - at});
            context.fill({origin.x + line.minX(), origin.y + line.maxY() - 1.5, line.width(), 1});
            at = end;
        }
    }
    // Read-only text can hold the focus for selecting but shows no caret.
    if (isFirstResponder() && editable_ && selection_.length == 0 &&
        caretBlink_.shows(*this, selection_.location, storage_->length(), caretRect())) {
        context.setFillColor(tintColor().cgColor(traitCollection()));
        context.fill(caretRect());
    }
}

// The text is reachable through the storage, which tells the layout manager of each change; the
// caret, the selection and the composition are the view's own.
std::uint64_t UITextView::contentVersion() const {
    const NSTextContainer& c = *container_;
    detail::ContentHash h(UIScrollView::contentVersion());
    // The manager's address is added as well, since two managers could have the same generation
    // number.
    h.add(layoutManager_->textGeneration()).add(static_cast<const void*>(layoutManager_.get()));
    h.add(c.size.width).add(c.size.height).add(c.lineFragmentPadding).add(c.maximumNumberOfLines).add(c.lineBreakMode);
    h.add(selection_.location).add(selection_.length).add(isFirstResponder()).add(editable_);
    // has_value tells a missing composition from the zeros that stand in for it.
    h.add(marked_.has_value()).add(marked_ ? marked_->location : 0).add(marked_ ? marked_->length : 0);
    h.add(inset_.top).add(inset_.left).add(inset_.bottom).add(inset_.right);
    return h.value();
}

void UITextView::touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) {
    if (touches.empty()) return UIScrollView::touchesEnded(touches, event);
    const CGPoint p = (*touches.begin())->locationInView(this);
    const CGPoint inText{p.x - inset_.left, p.y - inset_.top};
    const auto index = layoutManager_->characterIndexForPoint(inText);
    if (!editable_) {
        // In read-only text a tap can only follow a link, so one that hits no character ends here.
        if (!selectable_ || !index) return;
        NSRange range;
        // range receives the stretch these attributes cover, which the delegate gets along with
        // the link.
        const NSAttributes a = storage_->attributesAt(*index, &range);
        if (!a.link) return;
        // The delegate can keep the link from being opened; with no delegate it opens.
        if (auto d = textDelegate(); d && !d->textViewShouldInteractWithURL(*this, *a.link, range)) return;
        UIApplication::shared().openURL(*a.link);
        return;
    }
    if (!becomeFirstResponder()) return;
    // Comes before the tap's location is applied, because it moves the caret to the end of the
    // composition.
    unmarkText();
    // Below the text the caret goes to its end.
    setSelectedRange({locationAt(p).value_or(storage_->length()), 0});
}

}  // namespace UIKit
