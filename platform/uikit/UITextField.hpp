#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/CaretBlink.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UITextEditing.hpp"
#include "platform/uikit/UITextFieldDelegate.hpp"
#include "platform/uikit/UITextInputTraits.hpp"

namespace UIKit {

enum class UITextBorderStyle { none, line, bezel, roundedRect };
enum class UITextFieldViewMode { never, whileEditing, unlessEditing, always };

namespace detail {
class TextLayout;
}

// One line of editable text with a placeholder, optional side views and a clear button.
// Typing sends editingChanged; focus sends editingDidBegin and editingDidEnd, Return
// editingDidEndOnExit after the delegate agrees. While editing, text longer than the field
// scrolls sideways to keep the caret in view; secure text shows one dot per character.
class UITextField : public UIControl, public UITextEditing {
public:
    explicit UITextField(const CGRect& frame = {});
    ~UITextField() override;
    static std::shared_ptr<UITextField> make(const CGRect& frame = {}) { return std::make_shared<UITextField>(frame); }
    std::string_view className() const override { return "UITextField"; }

    std::weak_ptr<UITextFieldDelegate> delegate;

    const std::string& text() const { return text_.string(); }
    virtual void setText(std::string_view text);
    const NSAttributedString& attributedText() const { return text_; }
    virtual void setAttributedText(const NSAttributedString& text);
    const std::string& placeholder() const { return placeholder_.string(); }
    void setPlaceholder(std::string_view placeholder);
    const NSAttributedString& attributedPlaceholder() const { return placeholder_; }
    void setAttributedPlaceholder(const NSAttributedString& placeholder);
    const UIFontPtr& font() const { return font_; }
    void setFont(UIFontPtr font);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor color);
    // The attributes of the whole text, with the field's font and colour: setting them restyles
    // the text and takes the font and colour from them.
    NSAttributes defaultTextAttributes() const { return baseAttributes(); }
    void setDefaultTextAttributes(const NSAttributes& attributes);
    // Laid over the default attributes of typed text.
    NSAttributes typingAttributes;
    NSTextAlignment textAlignment = NSTextAlignment::natural;
    UITextBorderStyle borderStyle = UITextBorderStyle::none;
    UITextFieldViewMode clearButtonMode = UITextFieldViewMode::never;
    UITextInputTraits traits;
    bool clearsOnBeginEditing = false;

    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode = UITextFieldViewMode::never;
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode = UITextFieldViewMode::never;

    bool isEditing() const { return isFirstResponder(); }
    NSRange selectedRange() const { return selection_; }
    void setSelectedRange(NSRange range);

    // Editing.
    bool hasText() const override { return !text_.empty(); }
    void insertText(std::string_view text) override;
    void insertNewline() override;
    bool replace(NSRange range, std::string_view text) override;
    std::optional<CGRect> caretRectInWindow() const override;
    // The clear button's action.
    void clear();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The rectangles of the pieces, in bounds coordinates.
    virtual CGRect textRectForBounds(const CGRect& bounds) const;
    virtual CGRect editingRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }
    virtual CGRect leftViewRectForBounds(const CGRect& bounds) const;
    virtual CGRect rightViewRectForBounds(const CGRect& bounds) const;
    virtual CGRect clearButtonRectForBounds(const CGRect& bounds) const;

    CGSize intrinsicContentSize() const override;
    // The one line is drawn centred in the text rectangle.
    CGFloat firstBaselineOffsetFromTop() const override;
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void draw(CGContext& context, const CGRect& rect) const override;
    std::uint64_t contentVersion() const override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;

protected:
    const NSAttributedString& editingText() const override { return text_; }
    NSRange editingSelection() const override { return selection_; }
    const UITextInputTraits& editingTraits() const override { return traits; }
    bool acceptsEdits() const override { return isFirstResponder(); }
    void showSelection(NSRange range, std::size_t head) override;
    CGRect caretRectAt(std::size_t location) const override;
    std::optional<std::size_t> locationAt(CGPoint point) const override;

private:
    // The shown line (the text, or its dots) laid out: at the text rectangle's width while it
    // fits, so that the alignment holds, and unbounded once it is longer; `scrolls` tells which.
    std::unique_ptr<detail::TextLayout> shownLayout(const CGRect& textRect, bool& scrolls) const;
    CGRect currentTextRect() const;
    // Locations in the text and in the shown line differ where dots stand for characters.
    std::size_t shownLocation(std::size_t location) const;
    std::size_t textLocation(std::size_t shownLocation) const;
    // Scrolls the line so that the caret at the location stands inside the text rectangle.
    void reveal(std::size_t location);
    bool shows(UITextFieldViewMode mode) const;
    bool showsClearButton() const;
    NSAttributes baseAttributes() const;
    std::string displayedText() const;
    void changed(bool byUser);

    NSAttributedString text_;
    NSAttributedString placeholder_;
    UIFontPtr font_;
    UIColor textColor_ = UIColor::label();
    NSAttributes defaultAttributes_;
    std::shared_ptr<UIView> leftView_;
    std::shared_ptr<UIView> rightView_;
    NSRange selection_;
    mutable CaretBlink caretBlink_;
    // How far the shown line is scrolled to the left.
    CGFloat scrollX_ = 0;
};

}  // namespace UIKit
