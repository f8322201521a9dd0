#pragma once

#include "platform/uikit/UIViewController.hpp"

#include <memory>

namespace ChatSheetStyle {

// The major number of the system version ("17.4" is 17); 0 when it does not read as one.
int systemMajorVersion();

// Before iOS 26 the sheets presented from the chat have top corners of radius 24 and, when they
// show a navigation bar, 12-point leading and trailing margins on it. Call before presenting.
void applyBeforeSystem26(const std::shared_ptr<UIKit::UIViewController>& sheet, UIKit::UIView* navigationBar);

}  // namespace ChatSheetStyle
