/*
 * Walks up the responder chain from the first responder itself and ends editing in the nearest
 * text view, then stops.
 */
#include "src/Views/UIKit/EndComposerEditing.hpp"

#include "platform/uikit/UITextView.hpp"
#include "src/foundation/ResponderHelpers.hpp"

void endComposerEditing() {
    for (UIKit::UIResponder* responder = currentFirstResponder(); responder;
         responder = responder->nextResponder()) {
        if (auto* textView = dynamic_cast<UIKit::UITextView*>(responder)) {
            textView->endEditing();
            return;
        }
    }
}
