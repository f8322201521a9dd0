#pragma once

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIAccessibilityElement.hpp"

#include <memory>

namespace UIKit {
class UITextView;
}

// One link of the agreement text as an accessibility element: the link's run in the text view, with
// the link's text as its label.
class LinkItem final : public UIKit::UIAccessibilityElement {
  public:
    LinkItem(UIKit::NSRange range, const std::shared_ptr<UIKit::UITextView>& textView);

    const UIKit::NSRange range;
};
