#pragma once

#include <memory>

namespace UIKit {

class UIView;

// What an assistive technology is told when the screen changes under it.
enum class UIAccessibilityNotification { layoutChanged, screenChanged };

// Moves the accessibility focus to `element` (a null element leaves it where it is). The desktop
// has no screen reader attached; the focus is kept so that one can be pointed at it.
void UIAccessibilityPostNotification(UIAccessibilityNotification notification,
                                     const std::shared_ptr<UIView>& element);
// The element the accessibility focus was last moved to, while it still exists.
std::shared_ptr<UIView> UIAccessibilityFocusedElement();

}  // namespace UIKit
