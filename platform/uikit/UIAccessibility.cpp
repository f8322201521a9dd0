/*
 * Reads the reduce-motion choice from the shared settings on each call; a missing or differently
 * spelled value counts as off.
 */
#include "platform/uikit/UIAccessibility.hpp"

#include "platform/foundation/Settings.hpp"

namespace UIKit::UIAccessibility {

bool isReduceMotionEnabled() {
    const auto value = Foundation::Settings::shared().string(reduceMotionSetting);
    return value && (*value == "1" || *value == "true");
}

}  // namespace UIKit::UIAccessibility
