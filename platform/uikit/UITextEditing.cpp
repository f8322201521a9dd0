/*
 * Turns caret keys and edit commands into selections and replacements on text that the concrete
 * input owns. A move takes the selection, finds its fixed and moving ends, steps one of them and
 * hands the result to showSelection; deletes reuse the same stepping to find their range. The
 * state kept here is the fixed end and the column for vertical moves, both checked against the
 * current selection or caret before use.
 */
#include "platform/uikit/UITextEditing.hpp"

#include <algorithm>

#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/detail/CharacterSteps.hpp"

namespace UIKit {

namespace {
// Farther than any line reaches: Home and End look for a line's ends from here.
constexpr CGFloat kFar = 1e5;

NSRange between(std::size_t a, std::size_t b) {
    return {std::min(a, b), a > b ? a - b : b - a};
}
}  // namespace

// A range does not say which end is fixed, so anchor_ decides. For location 3 and length 4, an
// anchor_ of 7 fixes the end and leaves 3 moving; any other value, such as a stale one, fixes the
// start.
std::size_t UITextEditing::anchor() const {
    const NSRange s = editingSelection();
    return s.length > 0 && anchor_ == s.end() ? s.end() : s.location;
}

std::size_t UITextEditing::head() const {
    const NSRange s = editingSelection();
    return anchor() == s.location ? s.end() : s.location;
}

std::size_t UITextEditing::stepped(std::size_t from, UITextStep step, bool forward) {
    const NSAttributedString& text = editingText();
    const std::size_t end = text.length();
    switch (step) {
        case UITextStep::character:
            return forward ? detail::nextCharacter(text, from) : detail::previousCharacter(text, from);
        case UITextStep::word:
            // In secure text a word step runs to the end of the text, so a word delete there takes
            // everything on that side of the caret.
            if (!revealsText()) return forward ? end : 0;
            return forward ? detail::nextWordEnd(text, from) : detail::previousWordStart(text, from);
        case UITextStep::document:
            return forward ? end : 0;
        case UITextStep::lineBoundary: {
            const CGRect caret = caretRectAt(from);
            const auto at = locationAt({forward ? kFar : -kFar, caret.midY()});
            if (!at) return forward ? end : 0;
            // The end of a wrapped line is the start of the next: stop before the character that
            // would carry the caret down there.
            if (forward && *at > from && caretRectAt(*at).minY() > caret.minY())
                return std::max(from, detail::previousCharacter(text, *at));
            return *at;
        }
        case UITextStep::line: {
            const CGRect caret = caretRectAt(from);
            // The column is taken afresh when the caret is not where the last vertical step left
            // it; otherwise passing a short line would lose the original column.
            if (!goalX_ || goalFrom_ != from) goalX_ = caret.minX();
            // Aims half a caret height into the neighbouring line: a caret from 20 to 40 looks at
            // 50 going down and 10 going up. Beyond the first or last line it goes to the text's
            // start or end.
            const CGFloat y = forward ? caret.maxY() + caret.height() / 2 : caret.minY() - caret.height() / 2;
            const std::size_t to = locationAt({*goalX_, y}).value_or(forward ? end : 0);
            goalFrom_ = to;
            return to;
        }
    }
    return from;
}

void UITextEditing::moveCaret(UITextStep step, bool forward, bool extending) {
    unmarkText();
    if (step != UITextStep::line) goalX_.reset();
    const NSRange selection = editingSelection();
    if (extending) {
        const std::size_t fixed = anchor();
        const std::size_t to = stepped(head(), step, forward);
        anchor_ = fixed;
        // The ends may cross: fixed at 5 and moving to 2 gives location 2, length 3, whose end
        // still matches anchor_.
        showSelection(between(fixed, to), to);
        return;
    }
    const std::size_t from = forward ? selection.end() : selection.location;
    // An arrow ends a selection at its side.
    const std::size_t to =
        selection.length > 0 && step == UITextStep::character ? from : stepped(from, step, forward);
    anchor_ = to;
    showSelection({to, 0}, to);
}

void UITextEditing::deleteText(UITextStep step, bool forward) {
    // The input method edits its own composition.
    if (!acceptsEdits() || hasMarkedText()) return;
    goalX_.reset();
    const NSRange selection = editingSelection();
    // A selection is deleted whole, whatever the step. At the text's edge the range can be empty,
    // and then the delegate is not asked.
    const NSRange range = selection.length > 0
                              ? selection
                              : between(selection.location, stepped(selection.location, step, forward));
    if (range.length > 0) (void)replace(range, "");
}

void UITextEditing::deleteBackward() {
    deleteText(UITextStep::character, false);
}

void UITextEditing::selectAll() {
    unmarkText();
    const std::size_t end = editingText().length();
    anchor_ = 0;
    showSelection({0, end}, end);
}

void UITextEditing::copy() {
    const NSRange selection = editingSelection();
    if (selection.length == 0 || !revealsText()) return;
    UIPasteboard::general().setString(editingText().attributedSubstring(selection).string());
}

void UITextEditing::cut() {
    const NSRange selection = editingSelection();
    if (!acceptsEdits() || selection.length == 0 || !revealsText()) return;
    // Copies first, while the selected text is still there to read.
    copy();
    (void)replace(selection, "");
}

void UITextEditing::paste() {
    if (!acceptsEdits()) return;
    const auto text = UIPasteboard::general().string();
    // An absent or empty pasteboard leaves the selection as it is rather than deleting it.
    if (!text || text->empty()) return;
    insertText(*text);
}

}  // namespace UIKit
