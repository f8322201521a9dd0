#pragma once

#include <typeinfo>

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/CaretBlink.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITextEditing.hpp"
#include "platform/uikit/UITextInputTraits.hpp"
#include "platform/uikit/UITextViewDelegate.hpp"

namespace UIKit {

// Scrollable, editable multi-line text on a text storage, layout manager and text container.
// Created on a container that already sits in a layout manager and storage, it uses that stack
// (and its layout manager's drawing); otherwise it makes its own. Text is laid out at the width
// inside the container inset and drawn in content coordinates, with the caret and selection
// while it is first responder.
class UITextView : public UIScrollView, public UITextEditing {
  public:
    explicit UITextView(const CGRect& frame = {}, std::shared_ptr<NSTextContainer> textContainer = nullptr);
    ~UITextView() override;
    static std::shared_ptr<UITextView> make(const CGRect& frame = {},
                                            std::shared_ptr<NSTextContainer> textContainer = nullptr) {
        return std::make_shared<UITextView>(frame, std::move(textContainer));
    }
    std::string_view className() const override { return "UITextView"; }

    // The text view's delegate also gets the scroll calls.
    std::weak_ptr<UITextViewDelegate> delegate;

    const std::string& text() const { return storage_->string(); }
    void setText(std::string_view text);
    const NSAttributedString& attributedText() const { return *storage_; }
    void setAttributedText(const NSAttributedString& text);
    // Part of the attributed text replaced, as setAttributedText sets the whole: text that grows at
    // its end is laid out again from there, what comes before it kept.
    void replaceCharacters(NSRange range, const NSAttributedString& text);
    const UIFontPtr& font() const { return font_; }
    void setFont(UIFontPtr font);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    // Attributes given to typed text.
    NSAttributes typingAttributes;
    // Laid over the link runs of attributed text set after them.
    NSAttributes linkTextAttributes;

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    const UIEdgeInsets& textContainerInset() const { return inset_; }
    void setTextContainerInset(const UIEdgeInsets& inset);
    UITextInputTraits traits;

    NSTextStorage& textStorage() const { return *storage_; }
    NSLayoutManager& layoutManager() const { return *layoutManager_; }
    NSTextContainer& textContainer() const { return *container_; }

    NSRange selectedRange() const { return selection_; }
    void setSelectedRange(NSRange range);
    void scrollRangeToVisible(NSRange range);
    // In the view's bounds coordinates: at the selection's start, or at a location.
    CGRect caretRect() const;
    CGRect caretRectAt(std::size_t location) const override;
    std::optional<std::size_t> locationAt(CGPoint point) const override;

    // Editing.
    bool hasText() const override { return !storage_->empty(); }
    void insertText(std::string_view text) override;
    bool replace(NSRange range, std::string_view text) override;
    // Return: nothing while the text is empty and the return key enables itself with text, the
    // composition committed while an input method composes, a new line otherwise.
    void insertNewline() override;

    // Input-method composition. The composed text is part of the text (the delegate hears of each
    // change, and is not asked first: the composition is not final); it is drawn underlined.
    // Typing, a tap or setting the text commits it.
    void setMarkedText(std::string_view text, NSRange selectedRange) override;
    void unmarkText() override;
    bool hasMarkedText() const override { return marked_.has_value(); }
    std::optional<NSRange> markedTextRange() const { return marked_; }

    std::optional<CGRect> caretRectInWindow() const override;

    // The edit menu a long press shows beside the view: the standard actions that apply now
    // (cut, copy, paste, select all), as the delegate shapes them.
    std::vector<std::shared_ptr<UIMenuElement>> suggestedEditActions();
    std::shared_ptr<UIMenu> editMenu();
    // False when the view is in no window or the menu has no entries.
    bool presentEditMenu();

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    bool intrinsicContentSizeDependsOnWidth() const override { return !isScrollEnabled(); }
    void layoutSubviews() override;
    void draw(CGContext& context, const CGRect& rect) const override;
    // Laid out at the width its content version holds: a change of height alone moves nothing.
    OwnDrawing ownDrawing() const override { return OwnDrawing::stays; }
    std::uint64_t contentVersion() const override;

    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;

  protected:
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const override;
    const NSAttributedString& editingText() const override { return *storage_; }
    NSRange editingSelection() const override { return selection_; }
    const UITextInputTraits& editingTraits() const override { return traits; }
    bool acceptsEdits() const override { return editable_; }
    void showSelection(NSRange range, std::size_t head) override;
    // The view's own layout manager when a measure in this container would lay the text out as the
    // view's own container does, else null: a measure at the view's own width takes the layout it
    // draws instead of laying the whole text out once more.
    NSLayoutManager* ownLayoutFor(const NSTextContainer& container, const std::type_info& manager) const;
    // Whether sizeThatFits may take the view's own layout (long texts written as they stream).
    bool measuresWithOwnLayout = false;

  private:
    // A line as drawn: its box in the bounds and the characters it holds.
    struct ShownLine {
        CGRect rect;
        NSRange range;
        friend bool operator==(const ShownLine&, const ShownLine&) = default;
    };
    // The lines as drawn now when the text is laid out and `text` goes on from it, else none: what
    // follows asks to draw again only from the first line such a change reaches.
    std::optional<std::vector<ShownLine>> linesKeptBy(const NSAttributedString& text) const;
    std::vector<ShownLine> shownLines() const;
    // `kept`: the lines before text that went on from the shown one was set, and the content
    // version then.
    void textDidChange(bool byUser, const std::optional<std::vector<ShownLine>>& kept = std::nullopt,
                       std::uint64_t since = 0);
    void updateContainerSize(CGFloat width) const;
    void updateContentSize();
    std::shared_ptr<UITextViewDelegate> textDelegate() const { return delegate.lock(); }
    NSAttributes attributesForTyping() const;
    void restyle(const NSAttributes& attributes);
    NSAttributedString withLinkAttributes(const NSAttributedString& text) const;

    std::shared_ptr<NSTextStorage> storage_;
    std::shared_ptr<NSLayoutManager> layoutManager_;
    std::shared_ptr<NSTextContainer> container_;
    UIFontPtr font_;
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    bool editable_ = true;
    bool selectable_ = true;
    bool attributed_ = false;
    UIEdgeInsets inset_{8, 0, 8, 0};
    NSRange selection_;
    mutable CaretBlink caretBlink_;
    std::optional<NSRange> marked_;
    std::shared_ptr<UIGestureRecognizer> editMenuPress_;
};

}  // namespace UIKit
