#pragma once

#include "platform/foundation/Notification.hpp"

// The app's own notifications on the default centre.
namespace NotificationName {
// No object.
inline const Foundation::Notification::Name pollFile{"pollFile"};
// The new VTColorTheme travels in the user info under themeChangeObjectKey.
inline const Foundation::Notification::Name themeChange{"themeChange"};
inline constexpr const char* themeChangeObjectKey = "object";
inline const Foundation::Notification::Name chooseBirthday{"chooseBirthday"};
inline const Foundation::Notification::Name changeProfile{"changeProfile"};
inline const Foundation::Notification::Name searchTrigger{"searchTrigger"};
}  // namespace NotificationName
