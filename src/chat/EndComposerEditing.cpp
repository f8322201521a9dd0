/*
 * Ends editing in the nearest text view on the responder chain, starting from the current first
 * responder; when there is none, nothing happens.
 */
#include "src/chat/EndComposerEditing.hpp"

#include "platform/uikit/UITextView.hpp"
#include "src/foundation/ResponderHelpers.hpp"

namespace Sse {

void endComposerEditing() {
    for (UIKit::UIResponder* responder = currentFirstResponder(); responder; responder = responder->nextResponder()) {
        if (auto* textView = dynamic_cast<UIKit::UITextView*>(responder)) {
            textView->endEditing();
            return;
        }
    }
}

}  // namespace Sse
