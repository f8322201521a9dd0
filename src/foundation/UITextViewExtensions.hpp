#pragma once

#include <functional>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UITextView.hpp"

// The link under a tap on the text view: onLink gets its URL when the tap lies on the glyph of a
// character that links to a valid URL; a tap elsewhere on a line calls otherwise; a tap above or
// below the text, or on empty text, calls neither.
void handleLinkTap(UIKit::UITextView& textView, const UIKit::UIGestureRecognizer& tap,
                   const std::function<void(const Foundation::URL&)>& onLink,
                   const std::function<void()>& otherwise);
