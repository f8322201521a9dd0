#pragma once

#include "platform/uikit/UIView.hpp"
#include "src/foundation/ResponderHelpers.hpp"

// The composer's text input, as the account context and the chat page find it along the responder
// chain: a link or a send that takes the chat elsewhere ends what the person was typing there, and
// only there.
class ComposerTextInput {
  public:
    virtual ~ComposerTextInput() = default;

    // Walks from the current first responder to the first composer text input and ends its editing;
    // a field elsewhere keeps the keyboard.
    static void endEditingFromFirstResponder() {
        for (auto* responder = currentFirstResponder(); responder; responder = responder->nextResponder()) {
            if (!dynamic_cast<ComposerTextInput*>(responder)) continue;
            if (auto* view = dynamic_cast<UIKit::UIView*>(responder)) view->endEditing();
            return;
        }
    }
};
