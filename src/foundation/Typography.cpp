/*
 * Holds the size tables of the app's type scale and keeps the current text-size category up to
 * date. The shared object takes its first category from the main screen, then follows the system
 * notification and stores each new value in the published property. Font styles are plain
 * constants that don't read that property: callers pass a category in and get a number back.
 */
#include "src/foundation/Typography.hpp"

#include <any>

#include "platform/uikit/UIScreen.hpp"

using UIKit::UIContentSizeCategory;

// Picks the table entry for a category. For body sizes, large gives 17, and accessibilityMedium
// gives 23, the same as extraExtraExtraLarge.
UIKit::CGFloat Typography::FontStyle::Values::value(UIContentSizeCategory category) const {
    switch (category) {
        case UIContentSizeCategory::extraSmall: return xSmall;
        case UIContentSizeCategory::small: return small;
        case UIContentSizeCategory::medium: return medium;
        case UIContentSizeCategory::large: return large;
        // A category that is not known yet is treated as large.
        case UIContentSizeCategory::unspecified: return large;
        case UIContentSizeCategory::extraLarge: return xLarge;
        case UIContentSizeCategory::extraExtraLarge: return xxLarge;
        case UIContentSizeCategory::extraExtraExtraLarge: return xxxLarge;
        // The scale stops at the largest standard size.
        case UIContentSizeCategory::accessibilityMedium:
        case UIContentSizeCategory::accessibilityLarge:
        case UIContentSizeCategory::accessibilityExtraLarge:
        case UIContentSizeCategory::accessibilityExtraExtraLarge:
        case UIContentSizeCategory::accessibilityExtraExtraExtraLarge: return xxxLarge;
    }
    // Reached only by a value outside the listed enumerators, which also falls back to large.
    return large;
}

// In each style the first row is the font size and the second the line height, both in the field
// order of Values, so the fourth column is large: caption is 13 high on a line of 22 there. The
// values are positional, so a number added or dropped in the middle shifts all that follow.
const Typography::FontStyle Typography::FontStyle::caption{{12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},
                                                           {21, 21, 21, 22, 24, 26, 27, 33, 37, 44, 50, 57}};
const Typography::FontStyle Typography::FontStyle::footnote{{12, 12, 13, 14, 16, 18, 20, 24, 28, 34, 39, 45},
                                                            {21, 21, 22, 23, 25, 26, 28, 34, 38, 45, 51, 58}};
const Typography::FontStyle Typography::FontStyle::callout{{12, 13, 14, 15, 17, 19, 21, 24, 30, 36, 41, 48},
                                                           {21, 23, 23, 24, 26, 27, 33, 35, 41, 47, 53, 61}};
const Typography::FontStyle Typography::FontStyle::subheadline{{13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 43, 51},
                                                               {22, 23, 24, 25, 26, 28, 32, 36, 43, 50, 56, 64}};
const Typography::FontStyle Typography::FontStyle::body{{14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},
                                                        {23, 24, 25, 26, 27, 29, 33, 38, 44, 52, 60, 66}};
// This style grows little: 17 up to large, 19 at extraLarge, then 21 from extraExtraLarge on.
const Typography::FontStyle Typography::FontStyle::navigationTitle{{17, 17, 17, 17, 19, 21, 21, 21, 21, 21, 21, 21},
                                                                   {25, 25, 25, 25, 27, 29, 29, 29, 29, 29, 29, 29}};
const Typography::FontStyle Typography::FontStyle::largeTitle{{19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},
                                                              {27, 28, 30, 32, 34, 36, 38, 45, 51, 56, 66, 72}};

// Created on first use, which is also when the category is first read and the observer registered.
Typography& Typography::shared() {
    static Typography instance;
    return instance;
}

// The category is set before the observer is registered, so the handler finds a constructed
// property. The observer captures this, which the deleted copy operations keep tied to one object.
Typography::Typography() : contentSizeCategory(UIKit::UIScreen::main().preferredContentSizeCategory) {
    observation_ = Foundation::NotificationCenter::defaultCenter().observe(
        Foundation::Notification::Name{contentSizeCategoryDidChangeNotification}, nullptr,
        [this](const Foundation::Notification& n) { onContentSizeCategoryDidChange(n); });
}

void Typography::onContentSizeCategoryDidChange(const Foundation::Notification& notification) {
    const auto found = notification.userInfo.find(contentSizeCategoryNewValueKey);
    if (found == notification.userInfo.end()) return;
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // such a notification leaves the category as it was, like one without the key.
    if (const auto* category = std::any_cast<UIContentSizeCategory>(&found->second)) contentSizeCategory = *category;
}
