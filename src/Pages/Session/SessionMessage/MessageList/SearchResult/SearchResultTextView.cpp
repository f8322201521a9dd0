/*
 * Feeds a constant style to the base text view and measures in two passes: the base answers the
 * height, a separate text stack the width.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultTextView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/NSLayoutManager.hpp"

Typography::FontStyle SearchResultTextView::fixedStyle(UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight) {
    const auto all = [](UIKit::CGFloat v) {
        return Typography::FontStyle::Values{v, v, v, v, v, v, v, v, v, v, v, v};
    };
    return {all(fontSize), all(lineHeight)};
}

SearchResultTextView::SearchResultTextView(UIKit::CGFloat fontSize, UIKit::UIFontWeight weight,
                                           UIKit::CGFloat lineHeight, int lines)
    : VTFixedLineHeightTextView(fixedStyle(fontSize, lineHeight), weight, {}, false, false, false) {
    textContainer().maximumNumberOfLines = lines;
    textContainer().lineBreakMode = UIKit::NSLineBreakMode::byTruncatingTail;
}

UIKit::CGSize SearchResultTextView::sizeThatFits(UIKit::CGSize size) const {
    // A zero, negative, infinite or NaN width counts as no limit, which a text container expresses
    // as 0.
    const bool bounded = size.width > 0 && std::isfinite(size.width);
    const auto fitted = VTFixedLineHeightTextView::sizeThatFits(bounded ? size : UIKit::CGSize{0, size.height});
    // The width of the laid-out text, on a fresh stack as the base measures.
    auto container = UIKit::NSTextContainer::make({bounded ? size.width : 0, 0});
    // Padding would otherwise count into the measured width.
    container->lineFragmentPadding = 0;
    container->lineBreakMode = textContainer().lineBreakMode;
    container->maximumNumberOfLines = textContainer().maximumNumberOfLines;
    // The storage is a copy of the text, so measuring leaves the view's own layout alone.
    UIKit::NSTextStorage storage(static_cast<const UIKit::NSAttributedString&>(textStorage()));
    auto manager = std::make_shared<UIKit::NSLayoutManager>();
    manager->addTextContainer(container);
    storage.addLayoutManager(manager);
    // Rounded up so that the text fits its own answer, then capped at the offer: 83.2 used of 200
    // gives 84, 99.2 used of 99.5 gives 99.5.
    const auto used = std::ceil(manager->usedRectForTextContainer().size.width);
    return {bounded ? std::min<UIKit::CGFloat>(used, size.width) : used, fitted.height};
}
