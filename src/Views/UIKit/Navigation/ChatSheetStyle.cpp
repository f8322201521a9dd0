/*
 * Gives sheets and their navigation bars the older rounded look, and leaves both untouched from
 * system 26 on.
 */
#include "src/Views/UIKit/Navigation/ChatSheetStyle.hpp"

#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"

namespace ChatSheetStyle {

namespace {
constexpr UIKit::CGFloat legacyCornerRadius = 24;
constexpr UIKit::CGFloat legacyBarSideMargin = 12;
}  // namespace

int systemMajorVersion() {
    return UIKit::UIDevice::current().systemMajorVersion();
}

void applyBeforeSystem26(const std::shared_ptr<UIKit::UIViewController>& sheet,
                         UIKit::UIView* navigationBar) {
    if (systemMajorVersion() >= 26) return;
    // The two adjustments are independent: a null bar skips only the margins, while a null sheet,
    // or one without a presentation controller, skips only the corner radius.
    if (navigationBar) {
        navigationBar->setDirectionalLayoutMargins({0, legacyBarSideMargin, 0, legacyBarSideMargin});
    }
    if (!sheet) return;
    if (const auto presentation = sheet->sheetPresentationController()) {
        presentation->setPreferredCornerRadius(legacyCornerRadius);
    }
}

}  // namespace ChatSheetStyle
