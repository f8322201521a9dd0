#pragma once

// Closes the keyboard: the composer's text view in the chain of the current first responder ends
// its editing. Nothing when no text view holds the focus.
void endComposerEditing();
