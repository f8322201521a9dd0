#pragma once

#include <optional>
#include <string_view>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UITextInputTraits.hpp"

namespace UIKit {

// How far a caret key goes: a character (the arrows), a word (Ctrl with the arrows), to the start
// or end of the line (Home, End), a line up or down, the whole text (Ctrl with Home or End).
enum class UITextStep { character, word, lineBoundary, line, document };

// A responder that takes typed text: the window host sends the first responder's keys here.
class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    // Return: a new line in multi-line input, the return action in a field.
    virtual void insertNewline() { insertText("\n"); }
    // Delete, and Backspace or Delete with Ctrl: what lies that far behind or ahead of the caret
    // goes (the selection when there is one).
    virtual void deleteText(UITextStep /*step*/, bool /*forward*/) {}
    // The caret keys: the caret moves that far back or on; `extending` (Shift held) moves only
    // the selection's moving end, round its fixed one.
    virtual void moveCaret(UITextStep /*step*/, bool /*forward*/, bool /*extending*/) {}
    // What the on-screen keyboard offers: a number pad types digits only.
    virtual UIKeyboardType keyboardType() const { return UIKeyboardType::defaultType; }

    // An input method's text being composed: it stands in the text, replacing what was marked
    // before (or the selection), with the given range selected inside it (UTF-16 positions of the
    // composed text). Empty text takes the composition away. Committed text comes through
    // insertText, which replaces the marked text.
    virtual void setMarkedText(std::string_view /*text*/, NSRange /*selectedRange*/) {}
    // The composed text stays as typed.
    virtual void unmarkText() {}
    virtual bool hasMarkedText() const { return false; }

    // The standard edit actions, through the general pasteboard.
    virtual void selectAll() {}
    virtual void copy() {}
    virtual void cut() {}
    virtual void paste() {}

    // The caret in window coordinates, where the input method shows its candidates.
    virtual std::optional<CGRect> caretRectInWindow() const { return std::nullopt; }
};

}  // namespace UIKit
