#pragma once

#include <set>
#include <vector>

#include "platform/uikit/UIKeyCommand.hpp"

namespace UIKit {

class UITouch;
class UIEvent;

// The chain that touches travel along when a view does not handle them.
class UIResponder {
public:
    virtual ~UIResponder();

    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // The default passes the touches to the next responder.
    virtual void touchesBegan(const std::set<UITouch*>& touches, const UIEvent* event);
    virtual void touchesMoved(const std::set<UITouch*>& touches, const UIEvent* event);
    virtual void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event);
    virtual void touchesCancelled(const std::set<UITouch*>& touches, const UIEvent* event);

    // Keys with modifiers this responder acts on (asked along the chain from the first responder).
    virtual std::vector<UIKeyCommand> keyCommands() const { return {}; }
    // The first command of the chain, from this responder up, that matches the key; true when one ran.
    bool performKeyCommand(std::string_view input, UIKeyModifierFlags modifiers);

    // The responder that holds the keyboard focus, if any.
    static UIResponder* currentFirstResponder();
    // While focus moves, the responder taking it (the old one resigns first); otherwise null.
    static UIResponder* incomingFirstResponder();
};

}  // namespace UIKit
