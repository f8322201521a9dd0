#include "src/Views/UIKit/Navigation/ChatSheetStyle.hpp"

#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"

#include <charconv>

namespace ChatSheetStyle {

namespace {
constexpr UIKit::CGFloat legacyCornerRadius = 24;
constexpr UIKit::CGFloat legacyBarSideMargin = 12;
}  // namespace

int systemMajorVersion() {
    const auto version = UIKit::UIDevice::current().systemVersion();
    int major = 0;
    std::from_chars(version.data(), version.data() + version.size(), major);
    return major;
}

void applyBeforeSystem26(const std::shared_ptr<UIKit::UIViewController>& sheet,
                         UIKit::UIView* navigationBar) {
    if (systemMajorVersion() >= 26) return;
    if (navigationBar) {
        navigationBar->setDirectionalLayoutMargins({0, legacyBarSideMargin, 0, legacyBarSideMargin});
    }
    if (!sheet) return;
    if (const auto presentation = sheet->sheetPresentationController()) {
        presentation->setPreferredCornerRadius(legacyCornerRadius);
    }
}

}  // namespace ChatSheetStyle
