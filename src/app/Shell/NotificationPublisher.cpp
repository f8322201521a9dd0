/*
 * Wraps the default notification centre as a Combine publisher; an observer is registered per
 * subscription, not when the publisher is made, and cancelling removes only that subscription's
 * observer.
 */
#include "src/app/Shell/NotificationPublisher.hpp"

#include "platform/combine/AnyCancellable.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <memory>

Combine::Publisher<Foundation::Notification> notificationPublisher(Foundation::Notification::Name name) {
    return Combine::Publisher<Foundation::Notification>(
        [name = std::move(name)](Combine::Subscriber<Foundation::Notification> subscriber) {
            // Shared with the cancel closure, which keeps the observation alive for as long as the
            // subscription is held.
            auto observation = std::make_shared<Foundation::NotificationCenter::Observation>(
                Foundation::NotificationCenter::defaultCenter().observe(
                    name, nullptr,
                    [receive = subscriber.receiveValue](const Foundation::Notification& notification) {
                        if (receive) receive(notification);
                    }));
            return Combine::AnyCancellable([observation] { observation->cancel(); });
        });
}
