/*
 * Tracks the keyboard by subscribing once to four notifications, each of which overwrites the
 * single state that readers poll.
 */
#include "src/foundation/Keyboard.hpp"

#include "platform/uikit/UIApplication.hpp"

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

Keyboard::Keyboard() {
    auto& center = Foundation::NotificationCenter::defaultCenter();
    const std::pair<const char*, State> names[] = {
        {UIKit::UIKeyboardWillShowNotification, State::willShow},
        {UIKit::UIKeyboardWillHideNotification, State::willHide},
        {UIKit::UIKeyboardDidShowNotification, State::didShow},
        {UIKit::UIKeyboardDidHideNotification, State::didHide},
    };
    // The handlers hold a bare this, which works because the one instance is the static in
    // shared(). The state is copied into s, since the loop's pair is gone when a handler runs.
    for (const auto& [name, state] : names)
        observations_.push_back(center.observe(Foundation::Notification::Name{name}, nullptr,
                                               [this, s = state](const Foundation::Notification&) { state_ = s; }));
}
