#pragma once

// Desktop input as the window host's input layer gets it from SDL: clicks, typed text and keys,
// for tests that drive a window the way a person at the desktop does.
#include <string>
#include <vector>

#include "platform/host/HostInput.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace VtTest {

using HostEvent = Render::detail::HostEvent;
using HostKey = HostEvent::Key;

inline HostEvent hostKey(HostKey which, bool ctrl = false, bool shift = false) {
    HostEvent e;
    e.kind = HostEvent::Kind::key;
    e.key = which;
    e.command = ctrl;
    e.shift = shift;
    return e;
}

// Ctrl with a letter: the editing shortcuts.
inline HostEvent hostShortcut(char letter) {
    HostEvent e = hostKey(HostKey::character, true);
    e.text = std::string(1, letter);
    return e;
}

inline HostEvent hostText(std::string text) {
    HostEvent e;
    e.kind = HostEvent::Kind::text;
    e.text = std::move(text);
    return e;
}

// A press and release of the mouse in the middle of a view (a window of one pixel per point).
inline std::vector<HostEvent> hostClick(const UIKit::UIView& view, const UIKit::UIWindow& window) {
    const UIKit::CGPoint at = view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, &window);
    HostEvent down;
    down.kind = HostEvent::Kind::mouseDown;
    down.x = at.x;
    down.y = at.y;
    HostEvent up = down;
    up.kind = HostEvent::Kind::mouseUp;
    return {down, up};
}

}  // namespace VtTest
