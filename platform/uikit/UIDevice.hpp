#pragma once

#include <string>
#include <string_view>

#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

// The device the app runs on, as the app asks about it. The system's name and version are
// deployment settings ("device.systemName", "device.systemVersion"), so every run reports the same.
class UIDevice {
  public:
    static constexpr std::string_view systemNameSetting = "device.systemName";
    static constexpr std::string_view systemVersionSetting = "device.systemVersion";

    static UIDevice& current();

    std::string systemName() const;
    std::string systemVersion() const;
    // The version's numbers, read from the one setting; parts missing or unreadable count as 0.
    int systemMajorVersion() const;
    bool isSystemVersionAtLeast(int major, int minor = 0) const;
    // The screen's idiom.
    UIUserInterfaceIdiom userInterfaceIdiom() const;
};

}  // namespace UIKit
