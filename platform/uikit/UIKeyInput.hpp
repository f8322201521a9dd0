#pragma once

#include <string_view>

namespace UIKit {

// A responder that takes typed text: the window host sends the first responder's keys here.
class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    // Return: a new line in multi-line input, the return action in a field.
    virtual void insertNewline() { insertText("\n"); }
    // Left and right arrows move the caret by one character.
    virtual void moveCaret(int /*by*/) {}
};

}  // namespace UIKit
