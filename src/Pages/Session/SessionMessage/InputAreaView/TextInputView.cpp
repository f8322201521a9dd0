/*
 * Runs a prompt field that sizes itself to its text. Typing, inserted line breaks and text-size
 * changes all end in handleTextChange, which reports the text, updates placeholder and
 * canTextSend, and moves the height constraint; layoutSubviews corrects the scroll position once
 * that height has taken effect. Return and Command+Return hand the text to the owner's closure.
 * The placeholder's words follow the voice setting, the focus published by the text view and the
 * message being edited. Fields come from make, since delegate and subscriptions need a view that
 * is already shared.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"

#include <tuple>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NSRegularExpression.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIKeyCommand.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/app/Account/AccountManager.hpp"

using namespace UIKit;

namespace {

// Read afresh at each call, so the result follows the present text size.
CGFloat currentPromptFontSize() {
    return TextInputView::fontStyle().fontSize(Typography::shared().contentSizeCategory.wrappedValue());
}

CGFloat currentPromptLineHeight() {
    return TextInputView::fontStyle().lineHeightFor(Typography::shared().contentSizeCategory.wrappedValue());
}

bool isBlankPrompt(const std::string& text) {
    // Unicode's white space and line breaks (U+3000 and U+00A0 among them) are no prompt.
    return Foundation::trimmingWhitespaceAndNewlines(text).empty();
}

}  // namespace

const Typography::FontStyle& TextInputView::fontStyle() {
    // Font sizes first, line heights second, paired by position: the fourth pair, 17 on 26, agrees
    // with the default line height of 26 in Layout.
    static const Typography::FontStyle style{{14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},
                                             {23, 24, 25, 26, 27, 29, 33, 38, 44, 52, 60, 66}};
    return style;
}

UIColor TextInputView::primaryTextColor() {
    return UIColor::dynamic(UIColor(0.06, 0.06, 0.06), UIColor(0.972549, 0.972549, 0.972549));
}

UIColor TextInputView::placeholderColor() {
    return UIColor::dynamic(UIColor(0.637, 0.6413333, 0.65), UIColor(0.5568, 0.5645333, 0.58));
}

// MARK: - Text view

TextInputView::TextView::Stack TextInputView::TextView::makeStack() {
    // The stack is put together by hand so that the custom layout manager is used, and before the
    // view exists, because UITextView takes its container at construction.
    Stack stack{std::make_shared<NSTextStorage>(), std::make_shared<TextCenterAlignedLayoutManager>(),
                NSTextContainer::make()};
    stack.layoutManager->addTextContainer(stack.container);
    stack.storage->addLayoutManager(stack.layoutManager);
    return stack;
}

// Hands over to the private constructor so that one stack serves both the base class and the
// members.
TextInputView::TextView::TextView(CGFloat fontSize, CGFloat lineHeight, const UIEdgeInsets& insets,
                                  OnReturnTapped onReturnTapped)
    : TextView(makeStack(), fontSize, lineHeight, insets, std::move(onReturnTapped)) {}

TextInputView::TextView::TextView(Stack stack, CGFloat fontSize, CGFloat lineHeight,
                                  const UIEdgeInsets& insets, OnReturnTapped onReturnTapped)
    : UITextView(CGRect{}, stack.container),
      customLayoutManager(stack.layoutManager),
      customTextContainer(stack.container),
      storage_(std::move(stack.storage)),
      onReturnTapped_(std::move(onReturnTapped)) {
    // iOS scrolls to the top on a status bar tap only if a single visible scroll view allows it,
    // so this one steps aside.
    scrollsToTop = false;
    setBackgroundColor(UIColor::clear());
    setEditable(true);
    setScrollEnabled(true);
    traits.returnKeyType = UIReturnKeyType::send;
    // The system disables Return while the field is empty; a lone space is enough to enable it.
    traits.enablesReturnKeyAutomatically = true;
    applyStyle(UIFont::systemFont(fontSize), lineHeight, insets);
}

void TextInputView::TextView::applyStyle(const UIFontPtr& font, CGFloat lineHeight,
                                         const UIEdgeInsets& insets) {
    textContainer().lineFragmentPadding = 0;
    // The font first: the new inset measures the text, and an empty one in the view's font.
    setFont(font);
    setTextContainerInset(insets);
    NSParagraphStyle paragraph;
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    // Equal minimum and maximum keep lines at one height even where emoji or a fallback font would
    // ask for more.
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    typingAttributes = NSAttributes{};
    typingAttributes.font = font;
    typingAttributes.paragraphStyle = paragraph;
    typingAttributes.foregroundColor = primaryTextColor();
    // Half of what the line adds to the font's own height: with a 26-point line and a font height
    // of 20, (26 − 20) / 2 = 3.
    customLayoutManager->baselineOffset = (lineHeight - font->lineHeight()) / 2;
    // Text already typed takes the new style too.
    const std::string current = text();
    // Replacing the text moves the caret, so the selection is read before and restored after; the
    // characters stay the same, so the range still fits.
    const NSRange selection = selectedRange();
    setAttributedText(NSAttributedString(current, typingAttributes));
    setSelectedRange(selection);
}

void TextInputView::TextView::sendMessage() {
    // An empty field sends nothing, but one holding just spaces does reach the closure, which has
    // to judge it.
    if (hasText() && onReturnTapped_) onReturnTapped_(text());
}

// Refuses focus in voice mode; without a model there is no mode to check and focus is allowed.
// What gets published is the actual state after the attempt, not the attempt's result, so a
// refused call on a view that already has focus doesn't report the focus as lost.
bool TextInputView::TextView::becomeFirstResponder() {
    bool became = false;
    const auto model = inputViewModel.lock();
    if (!model || model->inputMode.wrappedValue() != AccountContext::InputMode::voice)
        became = UITextView::becomeFirstResponder();
    _isFirstResponder = isFirstResponder();
    return became;
}

bool TextInputView::TextView::resignFirstResponder() {
    const bool resigned = UITextView::resignFirstResponder();
    _isFirstResponder = isFirstResponder();
    return resigned;
}

// Both additions need a modifier, so a plain Return still arrives as text and is handled in
// textViewShouldChangeTextIn.
std::vector<UIKeyCommand> TextInputView::TextView::keyCommands() const {
    auto commands = UITextView::keyCommands();
    // The chain asks the first responder, so the view is alive while the command runs.
    auto* self = const_cast<TextView*>(this);
    commands.push_back({UIKeyInputReturn, UIKeyModifierFlags::shift, [self] { insertNewLine(*self); }, true});
    commands.push_back(
        {UIKeyInputReturn, UIKeyModifierFlags::command, [self] { self->sendMessage(); }, true});
    return commands;
}

void insertNewLine(UITextView& textView) {
    const NSRange selected = textView.selectedRange();
    const auto& storage = textView.textStorage();
    // A range that ends past the text has no byte offsets to map to, so nothing is changed and the
    // delegate isn't told.
    if (selected.end() > storage.length()) return;
    std::string text = textView.text();
    // Ranges count storage units while the string counts bytes. In UTF-8 a caret after a leading
    // "é" is at location 1 but byte 2, and using 1 would split the character.
    const std::size_t from = storage.byteOffset(selected.location);
    const std::size_t to = storage.byteOffset(selected.end());
    text.replace(from, to - from, "\n");
    textView.setText(text);
    // The break is one unit long, whatever it replaced: with units 2 to 5 selected, the caret
    // lands at 3.
    textView.setSelectedRange({selected.location + 1, 0});
    // UIKit doesn't tell the delegate about text set in code, so it is told here; otherwise
    // height, placeholder and canTextSend would still describe the old text. The caret is placed
    // first because the handler scrolls to it.
    if (const auto delegate = textView.delegate.lock()) delegate->textViewDidChange(textView);
}

// MARK: - Field

std::shared_ptr<UIMenu> TextInputView::textViewEditMenuForTextIn(
    UITextView& textView, NSRange, const std::vector<std::shared_ptr<UIMenuElement>>& suggestedActions) {
    auto children = suggestedActions;
    // The action may run after the text view is gone, so it holds the view weakly.
    const std::weak_ptr<UIView> weak = textView.weak_from_this();
    children.push_back(
        UIAction::make(Foundation::localizedString("new_line_menu"), nullptr, [weak](UIAction&) {
            if (const auto view = weak.lock()) insertNewLine(static_cast<UITextView&>(*view));
        }));
    return UIMenu::make("", std::move(children));
}

TextInputView::TextInputView(OnAfterResize onAfterResize, OnText onTextChange, OnText onReturnTapped,
                             bool hasPlaceholder)
    : UIView(CGRect{}),
      placeholderLabel_(hasPlaceholder ? UILabel::make() : nullptr),
      onAfterResize_(std::move(onAfterResize)),
      onTextChange_(std::move(onTextChange)),
      onReturnTapped_(std::move(onReturnTapped)) {
    textHeight_ = minimumHeight();
    // The closure is copied, not moved: the text view uses it for Command+Return and this field
    // for plain Return.
    textView_ = std::make_shared<TextView>(currentPromptFontSize(), currentPromptLineHeight(), textInsets(),
                                           onReturnTapped_);
}

std::shared_ptr<TextInputView> TextInputView::make(OnAfterResize onAfterResize, OnText onTextChange,
                                                   OnText onReturnTapped, bool hasPlaceholder) {
    auto view = std::make_shared<TextInputView>(std::move(onAfterResize), std::move(onTextChange),
                                                std::move(onReturnTapped), hasPlaceholder);
    view->finishCreation();
    return view;
}

void TextInputView::finishCreation() {
    textView_->delegate = std::static_pointer_cast<TextInputView>(shared_from_this());
    addSubview(textView_);
    textView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Kept as a member because handleTextChange later changes its constant; the pins to top and
    // bottom pass the height on to this view.
    heightConstraint_ = textView_->heightAnchor().constraintEqualToConstant(textHeight_);
    NSLayoutConstraint::activate({textView_->topAnchor().constraintEqualTo(topAnchor()),
                                  textView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
                                  textView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                  textView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                  heightConstraint_});
    if (placeholderLabel_) {
        updatePlaceholder();
        // The label lies over the text view, so it must let touches through for a tap on its words
        // to focus the field.
        placeholderLabel_->setUserInteractionEnabled(false);
        addSubview(placeholderLabel_);
        placeholderLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
        // With the text view's line padding at 0, these insets are its whole side margin, so the
        // placeholder starts where typed text will.
        const auto& inset = textView_->textContainerInset();
        NSLayoutConstraint::activate(
            {placeholderLabel_->leadingAnchor().constraintEqualTo(leadingAnchor(), inset.left),
             placeholderLabel_->trailingAnchor().constraintEqualTo(trailingAnchor(), -inset.right),
             placeholderLabel_->centerYAnchor().constraintEqualTo(centerYAnchor())});
    }
    updateFont();
    bindPlaceholder();
}

UIEdgeInsets TextInputView::textInsets() const {
    // Half of what one default line leaves free: (46 − 26) / 2 = 10 points above and below, at
    // every text size.
    const CGFloat vertical = (layout.defaultHeight - layout.defaultLineHeight) / 2;
    return {vertical, 8, vertical, 8};
}

CGFloat TextInputView::minimumHeight() const {
    // The same 20 points of inset around one line of the current size: 46 with a 26-point line, 53
    // with a 33-point one.
    return layout.defaultHeight - layout.defaultLineHeight + currentPromptLineHeight();
}

CGFloat TextInputView::maximumHeight() const {
    // A limit for the whole text view, insets included: 8 × 26 = 208 points at the default line
    // height.
    return layout.maxLine * currentPromptLineHeight();
}

Combine::Publisher<std::shared_ptr<AppModels::Message>> TextInputView::editingMessagePublisher() const {
    // Subscribers keep this one stream while setInputViewModel swaps the publisher inside it. The
    // subject behind it replays nothing, so a subscription made after a model was set misses that
    // model; bindPlaceholder therefore subscribes during creation.
    return editingMessageSource_.switchToLatest();
}

void TextInputView::setInputViewModel(const std::shared_ptr<InputViewModel>& model) {
    textView_->inputViewModel = model;
    if (model)
        editingMessageSource_.send(model->edittingMessage.publisher());
    else
        editingMessageSource_.send(Combine::Empty<std::shared_ptr<AppModels::Message>>());
}

void TextInputView::updateFont() {
    const CGFloat size = currentPromptFontSize();
    textView_->applyStyle(UIFont::systemFont(size), currentPromptLineHeight(), textInsets());
}

void TextInputView::updatePlaceholder() {
    if (!placeholderLabel_) return;
    const auto font = UIFont::systemFont(currentPromptFontSize());
    const CGFloat lineHeight = currentPromptLineHeight();
    placeholderLabel_->setFont(font);
    NSParagraphStyle paragraph;
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    paragraph.alignment = NSTextAlignment::natural;
    // The paragraph style in attributed text overrides the label's own line break mode, so that
    // mode is copied in.
    paragraph.lineBreakMode = placeholderLabel_->lineBreakMode();
    NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = placeholderColor();
    // Before 16.4 the text system moved a shifted baseline twice as far: a quarter lands where half
    // does on later systems.
    const CGFloat share = UIDevice::current().isSystemVersionAtLeast(16, 4) ? 2 : 4;
    // With a 26-point line and a font height of 20, this gives 3 points from 16.4 on and 1.5
    // before.
    attributes.baselineOffset = (lineHeight - font->lineHeight()) / share;
    placeholderLabel_->setAttributedText(NSAttributedString(placeholderText.wrappedValue(), attributes));
}

void TextInputView::bindPlaceholder() {
    std::weak_ptr<TextInputView> weak = std::static_pointer_cast<TextInputView>(shared_from_this());
    std::vector<Combine::AnyCancellable> listeners;
    const auto voiceEnable = AccountManager::shared().inputConfigPublisher().map(
        [](const AccountContext::InputConfig& config) { return config.voiceEnable; });
    listeners.push_back(
        Combine::combineLatest(voiceEnable, textView_->_isFirstResponder.publisher().removeDuplicates(),
                               editingMessagePublisher())
            .sink([weak](const std::tuple<bool, bool, std::shared_ptr<AppModels::Message>>& values) {
                const auto self = weak.lock();
                if (!self) return;
                const auto& [voice, focused, editing] = values;
                // The voice wording needs voice enabled, no focus and no message being edited; if
                // one of these fails, the chat wording is used.
                const char* key =
                    voice && !focused && !editing ? "chatInputPlaceholderVoice" : "chatInputPlaceholderChat";
                self->placeholderText = Foundation::localizedString(key);
            }));
    // Restyling depends on the resulting words, so focus changes that lead to the same wording
    // cost nothing.
    listeners.push_back(placeholderText.publisher().removeDuplicates().sink([weak](const std::string&) {
        if (const auto self = weak.lock()) self->updatePlaceholder();
    }));
    placeholderListeners_ = std::move(listeners);
}

void TextInputView::handleTextChange(UITextView& textView) {
    const std::string text = textView.text();
    if (onTextChange_) onTextChange_(text);
    // Goes by emptiness, not blankness: a single space hides the placeholder but leaves
    // canTextSend false.
    if (placeholderLabel_) placeholderLabel_->setHidden(!text.empty());
    const bool sendable = !isBlankPrompt(text);
    // Assigned on a change alone, so listeners aren't woken at each keystroke.
    if (sendable != canTextSend.wrappedValue()) canTextSend = sendable;

    (void)textView.layoutManager().usedRectForTextContainer();
    const CGFloat content = textView.contentSize().height;
    const CGFloat minimum = minimumHeight();
    // With 26-point lines and 20 points of inset, three lines give 98, and ten lines, at 280, are
    // held to 208 and scroll.
    const CGFloat height = content < minimum ? minimum : std::min(content, maximumHeight());
    if (height != textHeight_) {
        heightConstraint_->setConstant(height);
        textHeight_ = height;
        // The owner is called once the constraint and textHeight_ hold the new height, so it can
        // read or lay out either. The flag starts as false and turns true afterwards, so the first
        // resize doesn't ask to keep the bottom unless an owner has set it.
        if (onAfterResize_) onAfterResize_(height, shouldMessageListScrollToBottomIfItIsNearToBottom);
        shouldMessageListScrollToBottomIfItIsNearToBottom = true;
    }
    textView.scrollRangeToVisible(textView.selectedRange());
}

void TextInputView::layoutSubviews() {
    UIView::layoutSubviews();
    // The caret was scrolled into view at the old height; at the new one the text must not end above
    // the bottom edge, and the caret stays in sight.
    UITextView& view = *textView_;
    const CGFloat height = view.bounds().size.height;
    // Layout passes at an unchanged height leave the scroll position alone, so someone reading
    // earlier lines isn't pulled back to the caret.
    if (height == laidOutTextHeight_) return;
    laidOutTextHeight_ = height;
    const CGPoint offset = view.contentOffset();
    const CGFloat most = view.maximumContentOffset().y;
    if (offset.y > most) view.setContentOffset({offset.x, most}, false);
    if (view.isFirstResponder()) view.scrollRangeToVisible(view.selectedRange());
}

CGSize TextInputView::sizeThatFits(CGSize size) const {
    // Reports the height handleTextChange settled on instead of measuring again, so it agrees with
    // the constraint.
    return {UIView::sizeThatFits(size).width, textHeight_};
}

void TextInputView::contentSizeCategoryDidChange() {
    updatePlaceholder();
    // The new font must be in place before handleTextChange measures the text. That call also
    // reports the unchanged text to the owner once more.
    updateFont();
    handleTextChange(*textView_);
}

void TextInputView::textViewDidChange(UITextView& textView) {
    handleTextChange(textView);
}

bool TextInputView::textViewShouldChangeTextIn(UITextView& textView, NSRange, std::string_view replacement) {
    // A lone line break counts as Return. Pasted text with breaks among other characters goes in
    // as it is.
    if (replacement != "\n") return true;
    if (onReturnTapped_) onReturnTapped_(textView.text());
    // Refusing the change keeps the break out of the prompt; clearing the text after a send is
    // left to the owner.
    return false;
}

