#pragma once

#include <vector>

#include "platform/foundation/NotificationCenter.hpp"

// The on-screen keyboard's visibility, kept from the keyboard notifications of the default
// centre. Read synchronously; nothing is published. Main thread only.
class Keyboard {
public:
    enum class State { willShow, willHide, didShow, didHide };

    static Keyboard& shared();
    State state() const { return state_; }
    // While it shows or is about to.
    bool isShown() const { return state_ == State::willShow || state_ == State::didShow; }

private:
    Keyboard();
    State state_ = State::didHide;
    std::vector<Foundation::NotificationCenter::Observation> observations_;
};
