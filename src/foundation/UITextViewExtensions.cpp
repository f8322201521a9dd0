/*
 * Decides whether a tap in a text view hit a link and calls exactly one of two closures: onLink
 * with the parsed URL, or otherwise, unless the tap met no character.
 */
#include "src/foundation/UITextViewExtensions.hpp"

using namespace UIKit;

void handleLinkTap(UITextView& textView, const UIGestureRecognizer& tap,
                   const std::function<void(const Foundation::URL&)>& onLink,
                   const std::function<void()>& otherwise) {
    // The text is laid out inside the container inset, so the tap is measured from there.
    const CGPoint inView = tap.locationInView(&textView);
    const UIEdgeInsets& inset = textView.textContainerInset();
    const CGPoint point{inView.x - inset.left, inView.y - inset.top};
    auto& layoutManager = textView.layoutManager();
    const auto index = layoutManager.characterIndexForPoint(point);
    const NSTextStorage& text = textView.textStorage();
    // A tap that finds no character, as in an empty text, ends here and calls neither closure.
    if (!index || *index >= text.length()) return;
    // The index can be that of the nearest character, so the tap must also lie inside its box; a
    // tap beside a link at a line's end goes to otherwise, as does a link that doesn't parse.
    const CGRect glyph = layoutManager.boundingRectForCharacterRange({*index, 1});
    const auto link = text.attributesAt(*index).link;
    const auto url = link ? Foundation::URL::fromString(*link) : std::nullopt;
    if (url && glyph.contains(point)) return onLink(*url);
    otherwise();
}
