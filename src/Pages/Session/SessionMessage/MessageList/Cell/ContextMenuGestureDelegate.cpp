/*
 * Answers two questions for a row's recognisers: whether one may begin, and whether two may run
 * together. Beginning depends on the view under the touch and on the row's current menu; running
 * together depends on which recognisers and views are involved.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ContextMenuGestureDelegate.hpp"

#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UITableView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserBubbleView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeTapGesture.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"

namespace {

// A UIControl counts only when it is the hit view itself, while a VTSwitch counts anywhere up the
// responder chain from it.
bool startsOnAControl(UIKit::UIGestureRecognizer& recognizer) {
    auto* view = recognizer.view();
    if (!view) return false;
    const auto hit = view->hitTest(recognizer.locationInView(view), nullptr);
    if (!hit) return false;
    if (dynamic_cast<UIKit::UIControl*>(hit.get())) return true;
    for (const UIKit::UIResponder* r = hit.get(); r; r = r->nextResponder())
        if (dynamic_cast<const VTSwitch*>(r)) return true;
    return false;
}

// A resting table that holds the cell.
bool isRestingTableOf(const UIKit::UIGestureRecognizer& recognizer, const BaseMessageCell& cell) {
    const auto* table = dynamic_cast<const UIKit::UITableView*>(recognizer.view());
    // A table being dragged does not count, so this rule does not pair the zoom press with a
    // scroll already under way.
    if (!table || table->isDragging()) return false;
    for (const UIKit::UIView* v = &cell; v; v = v->superviewPointer())
        if (v == table) return true;
    return false;
}

}  // namespace

bool ContextMenuGestureDelegate::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& g) {
    if (startsOnAControl(g)) return false;
    auto* cell = cell_;
    // Recognisers are told apart by identity, since the menu and zoom presses have the same type.
    if (&g == cell->contextMenuGesture().get()) return cell->canShowContextMenu();
    // The zoom press also needs a view to zoom, so a row without one can still open its menu.
    if (&g == cell->menuZoomEffectGesture().get())
        return cell->zoomTargetView() && cell->canShowContextMenu();
    if (&g == cell->secondaryTapGesture().get())
        return g.buttonMask() == UIKit::UIEventButtonMask::secondary && cell->canShowContextMenu();
    return true;
}

bool ContextMenuGestureDelegate::shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer& g,
                                                               UIKit::UIGestureRecognizer& o) {
    auto* cell = cell_;
    if (dynamic_cast<const UserBubbleView*>(o.view())) return true;
    const auto* press = cell->contextMenuGesture().get();
    const auto* zoom = cell->menuZoomEffectGesture().get();
    const auto isPress = [&](const UIKit::UIGestureRecognizer& r) { return &r == press || &r == zoom; };
    if (isPress(g) && isPress(o)) return true;
    // The pair can arrive in either order, so both sides are tested for the zoom press and for the
    // table.
    if (&g == zoom || &o == zoom) {
        if (isRestingTableOf(g, *cell) || isRestingTableOf(o, *cell)) return true;
    }
    const auto* click = cell->secondaryTapGesture().get();
    if (&g == click || &o == click) return true;
    return dynamic_cast<const PlainTextNodeTapGesture*>(&o) != nullptr;
}
