#pragma once

#include <any>
#include <map>
#include <string>

namespace Foundation {

// A message posted through a notification centre: a name, the sender and optional details.
struct Notification {
    // Notification names compare as text.
    struct Name {
        std::string rawValue;
        friend bool operator==(const Name&, const Name&) = default;
        friend auto operator<=>(const Name&, const Name&) = default;
    };

    Name name;
    // The sender, compared by identity only; null when the poster gave none.
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

// Posted when the system asks the app to give memory back; caches empty themselves.
inline const Notification::Name applicationDidReceiveMemoryWarningNotification{
    "UIApplicationDidReceiveMemoryWarningNotification"};

}  // namespace Foundation
