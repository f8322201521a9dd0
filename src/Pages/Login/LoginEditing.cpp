/*
 * Takes the focus from the current first responder and does nothing when there is none.
 */
#include "src/Pages/Login/LoginEditing.hpp"

#include "platform/uikit/UIResponder.hpp"

namespace LoginEditing {

void endEditingApplicationWide() {
    if (auto* responder = UIKit::UIResponder::currentFirstResponder()) responder->resignFirstResponder();
}

}  // namespace LoginEditing
