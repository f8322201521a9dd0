#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// The app's own type scale over the system's text-size setting: the shared object publishes the
// current content size category, and each font style gives a size and a line height per category.
class Typography {
public:
    // The system's text-size notification and its new-value key.
    static constexpr const char* contentSizeCategoryDidChangeNotification = UIKit::UIContentSizeCategoryDidChangeNotification;
    static constexpr const char* contentSizeCategoryNewValueKey = UIKit::UIContentSizeCategoryNewValueKey;

    struct FontStyle {
        // One value per category, extra small to the fifth accessibility size.
        struct Values {
            UIKit::CGFloat xSmall, small, medium, large, xLarge, xxLarge, xxxLarge, ax1, ax2, ax3, ax4, ax5;
            UIKit::CGFloat value(UIKit::UIContentSizeCategory category) const;
        };
        using FontSize = Values;
        using LineHeight = Values;

        FontSize size;
        LineHeight lineHeight;

        UIKit::CGFloat fontSize(UIKit::UIContentSizeCategory category) const { return size.value(category); }
        UIKit::CGFloat lineHeightFor(UIKit::UIContentSizeCategory category) const { return lineHeight.value(category); }

        static const FontStyle caption;
        static const FontStyle footnote;
        static const FontStyle callout;
        static const FontStyle subheadline;
        static const FontStyle body;
        static const FontStyle navigationTitle;
        static const FontStyle largeTitle;
    };

    static Typography& shared();

    CurrentValuePublished<UIKit::UIContentSizeCategory> contentSizeCategory;

    // The registered notification handler.
    void onContentSizeCategoryDidChange(const Foundation::Notification& notification);

    Typography(const Typography&) = delete;
    Typography& operator=(const Typography&) = delete;

private:
    Typography();
    Foundation::NotificationCenter::Observation observation_;
};
