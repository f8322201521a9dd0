/*
 * Resizes bar icons by the same number of points as the text's line height changes, and can make
 * the result tintable.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/BottomBarIcon.hpp"

namespace BottomBarIcon {

const Typography::FontStyle& textStyle() {
    static const Typography::FontStyle style{{12, 12, 13, 14, 16, 18, 20, 24, 28, 34, 39, 45},
                                             {21, 21, 22, 23, 25, 26, 28, 34, 38, 45, 51, 58}};
    return style;
}

// At the large category the size is unchanged. Where the line height is 5 more, a 20 by 20 icon
// becomes 25 by 25.
UIKit::UIImagePtr scaled(const UIKit::UIImagePtr& image) {
    if (!image) return nullptr;
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const UIKit::CGSize size = image->size();
    // Avoids dividing by zero below.
    if (size.height <= 0) return image;
    const UIKit::CGFloat height = size.height + textStyle().lineHeightFor(category) -
                                  textStyle().lineHeightFor(UIKit::UIContentSizeCategory::large);
    return image->resized({size.width * height / size.height, height});
}

UIKit::UIImagePtr templateImage(const UIKit::UIImagePtr& image) {
    const auto resized = scaled(image);
    return resized ? resized->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : nullptr;
}

}  // namespace BottomBarIcon
