/*
 * Keeps one process-wide weak reference to the focused view, which posting replaces and the getter
 * reads back, both on the main actor.
 */
#include "platform/uikit/UIAccessibilityNotification.hpp"

#include "platform/concurrency/MainActor.hpp"

namespace UIKit {

namespace {

std::weak_ptr<UIView>& focusedElement() {
    static std::weak_ptr<UIView> element;
    return element;
}

}  // namespace

void UIAccessibilityPostNotification(UIAccessibilityNotification, const std::shared_ptr<UIView>& element) {
    Concurrency::MainActor::assertIsolated();
    if (element) focusedElement() = element;
}

std::shared_ptr<UIView> UIAccessibilityFocusedElement() {
    Concurrency::MainActor::assertIsolated();
    // Null once the view is gone, since the focus does not own it.
    return focusedElement().lock();
}

}  // namespace UIKit
