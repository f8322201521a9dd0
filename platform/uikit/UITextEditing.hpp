#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/uikit/UIKeyInput.hpp"

namespace UIKit {

// The editing a one-line field and a multi-line text view share: the caret keys over whole
// characters, words and lines, the selection that Shift grows round its fixed end, the deletes,
// and select all, copy, cut and paste through the general pasteboard. The input gives its text,
// selection and geometry; every change of the text goes through its own replace, which asks its
// delegate, so typing, pasting and deleting are edited alike. Secure text is never copied, and
// its words are not told apart.
class UITextEditing : public UIKeyInput {
  public:
    // Replaces a range as typing would (asking the delegate), leaving the caret after it; false
    // when the delegate refused.
    virtual bool replace(NSRange range, std::string_view text) = 0;

    void deleteBackward() override;
    void deleteText(UITextStep step, bool forward) override;
    void moveCaret(UITextStep step, bool forward, bool extending) override;
    void selectAll() override;
    void copy() override;
    void cut() override;
    // Puts the pasteboard's text in place of the selection, as typing would.
    void paste() override;
    UIKeyboardType keyboardType() const override { return editingTraits().keyboardType; }

  protected:
    virtual const NSAttributedString& editingText() const = 0;
    virtual NSRange editingSelection() const = 0;
    virtual const UITextInputTraits& editingTraits() const = 0;
    // Whether keys edit the text now.
    virtual bool acceptsEdits() const = 0;
    // Takes a selection the keys made and brings its moving end into view.
    virtual void showSelection(NSRange range, std::size_t head) = 0;
    // The caret's box at a location, and the caret location nearest a point on the line at its
    // height (never past a line's closing line break; absent above or below every line), both in
    // the input's bounds.
    virtual CGRect caretRectAt(std::size_t location) const = 0;
    virtual std::optional<std::size_t> locationAt(CGPoint point) const = 0;

  private:
    bool revealsText() const { return !editingTraits().isSecureTextEntry; }
    // The selection's fixed and moving ends.
    std::size_t anchor() const;
    std::size_t head() const;
    std::size_t stepped(std::size_t from, UITextStep step, bool forward);

    std::size_t anchor_ = 0;
    // Up and Down keep to the column they started from, while the caret is where they left it.
    std::optional<CGFloat> goalX_;
    std::size_t goalFrom_ = 0;
};

}  // namespace UIKit
