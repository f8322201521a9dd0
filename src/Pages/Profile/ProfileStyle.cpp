/*
 * Supplies the colours, type styles and icon scale that settings views read when they style
 * themselves. Colours are built on each call, while the two type styles defined here are static
 * tables, built on first use and returned by reference.
 */
#include "src/Pages/Profile/ProfileStyle.hpp"

#include <algorithm>

namespace ProfileStyle {

using UIKit::UIColor;

UIColor tableBackground() {
    return UIColor::dynamic(UIColor::fromHex(0xF8F8F8), UIColor::fromHex(0x1E1E1E));
}
UIColor separator() {
    return UIColor::dynamic(UIColor::fromHex(0xDCDCDC), UIColor(0.2777, 0.2805, 0.2863));
}
UIColor cellBackground() {
    return UIColor::dynamic(UIColor::white(), UIColor(0.16, 0.16, 0.16));
}
UIColor primaryText() {
    return UIColor::dynamic(UIColor(0.06, 0.06, 0.06), UIColor::fromHex(0xF8F8F8));
}
UIColor secondaryText() {
    // One value serves both the light and the dark interface.
    return UIColor(0.5568, 0.5645, 0.58);
}
UIColor chevronGrey() {
    return UIColor::dynamic(UIColor(0.726, 0.7284, 0.7333), UIColor(0.4888, 0.4992, 0.52));
}
UIColor destructiveRed() {
    return UIColor::dynamic(UIColor::fromHex(0xEF4444), UIColor::fromHex(0xF25A5A));
}

const Typography::FontStyle& body() {
    return Typography::FontStyle::body;
}
const Typography::FontStyle& navigationTitle() {
    return Typography::FontStyle::navigationTitle;
}

const Typography::FontStyle& sectionText() {
    // The first row holds font sizes and the second line heights, from the smallest category up.
    // The fourth entry is the large category: a 13 font on a 22 line.
    static const Typography::FontStyle style{{12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},
                                             {21, 21, 21, 22, 24, 26, 27, 33, 37, 44, 50, 57}};
    return style;
}

const Typography::FontStyle& footerNote() {
    static const Typography::FontStyle style{{12, 12, 13, 14, 16, 18, 20, 24, 28, 34, 39, 45},
                                             {21, 21, 22, 23, 25, 26, 28, 34, 38, 45, 51, 58}};
    return style;
}

UIKit::UIContentSizeCategory cappedCategory() {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    // Categories compare by size, so smaller ones pass through and the accessibility sizes come
    // down to the cap.
    return std::min(category, UIKit::UIContentSizeCategory::extraExtraExtraLarge);
}

UIKit::CGFloat iconScale() {
    // This is 1 at the large category, and it stops growing at the cap even where the text itself
    // grows further.
    return body().fontSize(cappedCategory()) / body().fontSize(UIKit::UIContentSizeCategory::large);
}

}  // namespace ProfileStyle
