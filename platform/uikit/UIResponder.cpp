/*
 * Tracks which responder has the keyboard focus and passes touches and key commands up the
 * responder chain. Focus is one pointer for the whole process, changed by becomeFirstResponder()
 * and resignFirstResponder() and cleared when its responder is destroyed. Touches climb until an
 * override stops them or the chain ends.
 */
#include "platform/uikit/UIResponder.hpp"

namespace UIKit {

namespace {
// Main thread only; a responder resigns in its destructor path through the owners (views
// clear it when they leave their window).
UIResponder* gFirstResponder = nullptr;
// Set just while the old responder is being asked to resign, so its override can see who comes
// next.
UIResponder* gIncoming = nullptr;
}  // namespace

UIResponder::~UIResponder() {
    if (gFirstResponder == this) gFirstResponder = nullptr;
    if (gIncoming == this) gIncoming = nullptr;
}

bool UIResponder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    if (gFirstResponder == this) return true;
    if (gFirstResponder) {
        gIncoming = this;
        const bool resigned = gFirstResponder->resignFirstResponder();
        gIncoming = nullptr;
        // An override that refuses to resign keeps the focus where it was.
        if (!resigned) return false;
    }
    gFirstResponder = this;
    return true;
}

UIResponder* UIResponder::incomingFirstResponder() { return gIncoming; }

bool UIResponder::resignFirstResponder() {
    if (gFirstResponder == this) gFirstResponder = nullptr;
    return true;
}

bool UIResponder::isFirstResponder() const { return gFirstResponder == this; }
UIResponder* UIResponder::currentFirstResponder() { return gFirstResponder; }

void UIResponder::touchesBegan(const std::set<UITouch*>& t, const UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesBegan(t, e);
}
void UIResponder::touchesMoved(const std::set<UITouch*>& t, const UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesMoved(t, e);
}
void UIResponder::touchesEnded(const std::set<UITouch*>& t, const UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesEnded(t, e);
}
void UIResponder::touchesCancelled(const std::set<UITouch*>& t, const UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesCancelled(t, e);
}

}  // namespace UIKit

namespace UIKit {

bool UIResponder::performKeyCommand(std::string_view input, UIKeyModifierFlags modifiers) {
    for (UIResponder* r = this; r; r = r->nextResponder()) {
        for (const auto& command : r->keyCommands()) {
            // A matching command without an action is passed over and the search goes on up the
            // chain.
            if (!command.matches(input, modifiers) || !command.action) continue;
            command.action();
            // Returns right after the action, so the chain is not walked again once it has run.
            return true;
        }
    }
    return false;
}

}  // namespace UIKit
