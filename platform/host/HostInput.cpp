/*
 * Takes desktop events and passes each one on to a window, a scroll view or the first responder. A
 * batch goes through deliver, which puts its questions to asSeen for the whole batch and then
 * hands the events one by one to the private handle, which settles the event's time and acts on
 * its kind. Between events the class keeps the window holding the touch, the button that began it,
 * the pointer's last place and the earliest time still allowed. The helpers above the class's
 * methods pick the target under a point and turn keys into editing calls.
 */
#include "platform/host/HostInput.hpp"

#include "platform/uikit/UIKeyCommand.hpp"
#include "platform/uikit/UIKeyInput.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace Render::detail {

namespace {
// The frontmost window with a view under the point. The on-screen keyboard lies over every window:
// a touch or a wheel turn on it reaches none of them.
UIKit::UIWindow* windowAt(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGPoint p) {
    if (UIKit::UIKeyboard::isVisible() && UIKit::UIKeyboard::frame().contains(p)) return nullptr;
    // The list runs from back to front, so walking it in reverse meets the frontmost window first.
    // A window that is hidden, takes no touches or has no view under the point lets the search go
    // on to the one behind it.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* w = *it;
        if (w->isHidden() || !w->isUserInteractionEnabled()) continue;
        if (w->hitTest(w->convertPointFrom(p, nullptr), nullptr)) return w;
    }
    return nullptr;
}

constexpr double kWheelStep = 40;  // points per wheel notch

// A wheel turned toward the user moves the content up; the innermost view under the point that
// scrolls along the wheel takes it (a wide table in a page passes an up-and-down turn on).
UIKit::UIScrollView* wheelTarget(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGPoint point,
                                 double dx, double dy) {
    auto* w = windowAt(windows, point);
    if (!w) return nullptr;
    auto view = w->hitTest(w->convertPointFrom(point, nullptr), nullptr);
    // The climb starts at the innermost view and ends past the root. A scroll view that cannot
    // scroll along this turn is passed over for one that holds it.
    for (UIKit::UIView* v = view.get(); v; v = v->superviewPointer()) {
        auto* scroll = dynamic_cast<UIKit::UIScrollView*>(v);
        if (scroll && scroll->scrollsAlongWheel(dx, dy)) return scroll;
    }
    return nullptr;
}

// UTF-16 units of the first `codePoints` code points of UTF-8 text.
std::size_t utf16Units(const std::string& text, int codePoints) {
    // For "a😀" and 2 code points this gives 1 + 2 = 3 units. A count past the end of the text
    // gives the units of the whole text, and zero or less gives 0.
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size() && codePoints > 0; --codePoints) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A four-byte sequence lies above U+FFFF and takes a surrogate pair in UTF-16; shorter
        // ones take one unit.
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

UIKit::UIKeyModifierFlags modifiersOf(const HostEvent& e) {
    using F = UIKit::UIKeyModifierFlags;
    F flags = F::none;
    if (e.shift) flags = flags | F::shift;
    if (e.command) flags = flags | F::command;
    if (e.alternate) flags = flags | F::alternate;
    return flags;
}

// What a key command names the key by.
std::string keyCommandInput(const HostEvent& e) {
    // An empty result tells the caller that the key has no key command to try.
    switch (e.key) {
        case HostEvent::Key::enter: return UIKit::UIKeyInputReturn;
        case HostEvent::Key::escape: return UIKit::UIKeyInputEscape;
        case HostEvent::Key::character: return e.text;
        default: return {};
    }
}

// The desktop's caret keys: Ctrl goes by words along the line and to the ends of the text with
// Home and End; Shift selects.
bool performCaretKey(UIKit::UIKeyInput& input, const HostEvent& e) {
    using K = HostEvent::Key;
    using S = UIKit::UITextStep;
    const auto move = [&](S step, bool forward) { input.moveCaret(step, forward, e.shift); };
    switch (e.key) {
        case K::left: move(e.command ? S::word : S::character, false); return true;
        case K::right: move(e.command ? S::word : S::character, true); return true;
        case K::up: move(S::line, false); return true;
        case K::down: move(S::line, true); return true;
        case K::home: move(e.command ? S::document : S::lineBoundary, false); return true;
        case K::end: move(e.command ? S::document : S::lineBoundary, true); return true;
        case K::backspace:
            if (e.command) input.deleteText(S::word, false);
            else input.deleteBackward();
            return true;
        case K::deleteForward: input.deleteText(e.command ? S::word : S::character, true); return true;
        default: return false;
    }
}

// The desktop's editing shortcuts.
bool performEditShortcut(UIKit::UIKeyInput& input, const HostEvent& e) {
    if (e.key != HostEvent::Key::character || !e.command || e.shift || e.alternate) return false;
    if (e.text == "a") input.selectAll();
    else if (e.text == "c") input.copy();
    else if (e.text == "x") input.cut();
    else if (e.text == "v") input.paste();
    else return false;
    return true;
}
}  // namespace

void HostInput::handle(const HostEvent& e, const std::vector<UIKit::UIWindow*>& windows, double now) {
    handle(e, windows, now, true);
}

double HostInput::timeOf(const HostEvent& e, double now) {
    if (!e.time) return now;
    const double time = std::min(now, std::max(floor_, *e.time));
    floor_ = std::max(floor_, time);
    return time;
}

void HostInput::deliver(const std::vector<HostEvent>& events, const std::vector<UIKit::UIWindow*>& windows,
                        double now, const AsSeen& asSeen) {
    using K = HostEvent::Kind;
    // Kinds that are not checked below keep true and are delivered as usual.
    std::vector<bool> seen(events.size(), true);
    // The first pass follows the pointer in a copy, because pointer_ itself moves when the events
    // are handled. A wheel event carries its turn in x and y, not a place, so it is judged where
    // the mouse events before it left the pointer.
    UIKit::CGPoint pointer = pointer_;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        if (e.kind == K::mouseDown || e.kind == K::mouseMove || e.kind == K::mouseUp)
            pointer = toPoints(e.x, e.y);
        if (e.kind == K::mouseDown || e.kind == K::mouseUp) seen[i] = asSeen(i, pointer, nullptr);
        if (e.kind == K::wheel) {
            // The sign and step have to match those in handle, so that asSeen is asked about a
            // view picked by the same rule.
            const auto* target = wheelTarget(windows, pointer, -e.x * kWheelStep, -e.y * kWheelStep);
            seen[i] = target && asSeen(i, pointer, target);
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) handle(events[i], windows, now, seen[i]);
}

void HostInput::handle(const HostEvent& e, const std::vector<UIKit::UIWindow*>& windows, double now,
                       bool asSeen) {
    using K = HostEvent::Kind;
    // This comes before the switch, so even an event that is then dropped moves the floor on.
    now = timeOf(e, now);
    switch (e.kind) {
        case K::quit: quit_ = true; return;
        case K::mouseDown:
            // The other button pressed while one holds the touch changes nothing.
            if (touching_ && e.button != touchButton_) return;
            pointer_ = toPoints(e.x, e.y);
            // A dropped touch reaches no window: its moves and lift go nowhere either.
            touching_ = asSeen ? windowAt(windows, pointer_) : nullptr;
            touchButton_ = e.button;
            if (touching_)
                touching_->sendTouch(1, UIKit::UITouchPhase::began, pointer_, now,
                                     e.button == HostEvent::Button::secondary ? UIKit::UIEventButtonMask::secondary
                                                                              : UIKit::UIEventButtonMask::primary);
            return;
        case K::mouseMove:
            pointer_ = toPoints(e.x, e.y);
            // Moves go to the window that got the press, even when the pointer has left it.
            if (touching_) touching_->sendTouch(1, UIKit::UITouchPhase::moved, pointer_, now);
            return;
        case K::mouseUp:
            // The other button's lift returns before pointer_ is updated and leaves the touch
            // held.
            if (touching_ && e.button != touchButton_) return;
            pointer_ = toPoints(e.x, e.y);
            if (touching_)
                touching_->sendTouch(1, asSeen ? UIKit::UITouchPhase::ended : UIKit::UITouchPhase::cancelled,
                                     pointer_, now);
            touching_ = nullptr;
            return;
        case K::wheel: {
            if (!asSeen) return;
            // One notch toward the user is y = -1 and gives dy = 40; half a notch away gives -20.
            const double dx = -e.x * kWheelStep, dy = -e.y * kWheelStep;
            if (auto* scroll = wheelTarget(windows, pointer_, dx, dy)) scroll->scrollByWheel(dx, dy);
            return;
        }
        case K::text:
            if (auto* input = dynamic_cast<UIKit::UIKeyInput*>(UIKit::UIResponder::currentFirstResponder())) {
                // The desktop's keys stand for the on-screen keyboard's: a number pad types digits only.
                const std::string typed = UIKit::UIKeyboard::typedText(input->keyboardType(), e.text);
                // Text that the keyboard type lets nothing through of comes back empty, and the
                // input is left alone.
                if (!typed.empty()) input->insertText(typed);
            }
            return;
        case K::editing:
            if (auto* input = dynamic_cast<UIKit::UIKeyInput*>(UIKit::UIResponder::currentFirstResponder())) {
                // The event counts in code points and the marked range in UTF-16 units. Both ends
                // are measured from the start of the text: in "a😀b" with start 1 and length 1 they
                // are 1 and 3, so the range is {1, 2}.
                const std::size_t start = utf16Units(e.text, e.start);
                const std::size_t end = utf16Units(e.text, e.start + e.length);
                input->setMarkedText(e.text, {start, end - start});
            }
            return;
        case K::key: {
            auto* responder = UIKit::UIResponder::currentFirstResponder();
            if (!responder) return;
            // A composing input method owns its keys.
            auto* input = dynamic_cast<UIKit::UIKeyInput*>(responder);
            // Enter alone gets past here during a composition. The key command below is skipped
            // for it, so it ends at insertNewline.
            if (input && input->hasMarkedText() && e.key != HostEvent::Key::enter) return;
            // The responder's own key commands come before the editing shortcuts and caret keys,
            // so one that handles Ctrl+C keeps the built-in copy from running. The responder need
            // not be a text input for this.
            if (const std::string key = keyCommandInput(e); !key.empty() && !(input && input->hasMarkedText()))
                if (responder->performKeyCommand(key, modifiersOf(e))) return;
            if (!input) return;
            if (performEditShortcut(*input, e) || performCaretKey(*input, e)) return;
            if (e.key == HostEvent::Key::enter) input->insertNewline();
            // Reached when no key command took Escape, and only for a text input: other responders
            // have returned above and keep the focus.
            if (e.key == HostEvent::Key::escape) responder->resignFirstResponder();
            return;
        }
    }
}

}  // namespace Render::detail
