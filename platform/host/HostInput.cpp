#include "platform/host/HostInput.hpp"

#include "platform/uikit/UIKeyInput.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace Render::detail {

namespace {
// The frontmost window with a view under the point.
UIKit::UIWindow* windowAt(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGPoint p) {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* w = *it;
        if (w->isHidden() || !w->isUserInteractionEnabled()) continue;
        if (w->hitTest(w->convertPointFrom(p, nullptr), nullptr)) return w;
    }
    return nullptr;
}

constexpr double kWheelStep = 40;  // points per wheel notch
}  // namespace

void HostInput::handle(const HostEvent& e, const std::vector<UIKit::UIWindow*>& windows, double now) {
    using K = HostEvent::Kind;
    switch (e.kind) {
        case K::quit: quit_ = true; return;
        case K::mouseDown:
            pointer_ = toPoints(e.x, e.y);
            touching_ = windowAt(windows, pointer_);
            if (touching_) touching_->sendTouch(1, UIKit::UITouchPhase::began, pointer_, now);
            return;
        case K::mouseMove:
            pointer_ = toPoints(e.x, e.y);
            if (touching_) touching_->sendTouch(1, UIKit::UITouchPhase::moved, pointer_, now);
            return;
        case K::mouseUp:
            pointer_ = toPoints(e.x, e.y);
            if (touching_) touching_->sendTouch(1, UIKit::UITouchPhase::ended, pointer_, now);
            touching_ = nullptr;
            return;
        case K::wheel: {
            auto* w = windowAt(windows, pointer_);
            if (!w) return;
            auto view = w->hitTest(w->convertPointFrom(pointer_, nullptr), nullptr);
            for (UIKit::UIView* v = view.get(); v; v = v->superviewPointer()) {
                auto* scroll = dynamic_cast<UIKit::UIScrollView*>(v);
                if (!scroll || !scroll->isScrollEnabled()) continue;
                // A wheel turned toward the user moves the content up.
                scroll->scrollByWheel(-e.x * kWheelStep, -e.y * kWheelStep);
                return;
            }
            return;
        }
        case K::text:
            if (auto* input = dynamic_cast<UIKit::UIKeyInput*>(UIKit::UIResponder::currentFirstResponder()))
                input->insertText(e.text);
            return;
        case K::key: {
            auto* responder = UIKit::UIResponder::currentFirstResponder();
            auto* input = dynamic_cast<UIKit::UIKeyInput*>(responder);
            if (!input) return;
            switch (e.key) {
                case HostEvent::Key::backspace: input->deleteBackward(); break;
                case HostEvent::Key::enter: input->insertNewline(); break;
                case HostEvent::Key::left: input->moveCaret(-1); break;
                case HostEvent::Key::right: input->moveCaret(1); break;
                case HostEvent::Key::escape: responder->resignFirstResponder(); break;
                case HostEvent::Key::other: break;
            }
            return;
        }
    }
}

}  // namespace Render::detail
