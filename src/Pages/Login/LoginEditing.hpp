#pragma once

// Ends editing wherever it happens: the field holding the focus resigns it.
namespace LoginEditing {

void endEditingApplicationWide();

}  // namespace LoginEditing
