#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/foundation/Notification.hpp"

// NotificationCenter.publisher(for:) on the default centre: every notification of the name, as it is
// posted (on the poster's thread). Cancelling the subscription removes the observer.
Combine::Publisher<Foundation::Notification> notificationPublisher(Foundation::Notification::Name name);
