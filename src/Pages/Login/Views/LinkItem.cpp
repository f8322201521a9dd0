/*
 * Cuts the label out of the text view's text once, at construction; without a text view the label
 * is empty.
 */
#include "src/Pages/Login/Views/LinkItem.hpp"

#include "platform/uikit/UITextView.hpp"

LinkItem::LinkItem(UIKit::NSRange range, const std::shared_ptr<UIKit::UITextView>& textView)
    : UIKit::UIAccessibilityElement(textView), range(range) {
    isAccessibilityElement = true;
    accessibilityTraits = UIKit::UIAccessibilityTraits::link;
    accessibilityLabel =
        textView ? textView->attributedText().attributedSubstring(range).string() : std::string();
}
