#include "platform/host/PresentedLayout.hpp"

#include <cmath>

#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace Render::detail {

namespace {
using UIKit::CGAffineTransform;
using UIKit::CGPoint;
using UIKit::CGRect;
using UIKit::UIView;

// The views a touch can reach, as the default hit test finds them: shown, taking touches, and with
// the point inside their bounds and their ancestors'.
bool takesTouches(const UIView& view) {
    return view.isUserInteractionEnabled() && !view.isHidden() && view.alpha() >= 0.01;
}

// A subview's bounds coordinates into its superview's, as the view tree maps them.
CGAffineTransform toSuperview(const UIView& view) {
    const CGRect& b = view.bounds();
    return CGAffineTransform::translation(-(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2))
        .concatenating(view.transform())
        .concatenating(CGAffineTransform::translation(view.center().x, view.center().y));
}

CGAffineTransform intoSubview(const CGAffineTransform& fromScreen, const UIView& sub) {
    return fromScreen.concatenating(toSuperview(sub).inverted());
}

void collectUnder(const UIView& view, const CGAffineTransform& fromScreen, CGPoint point,
                  std::vector<PresentedLayout::Under>& out) {
    if (!takesTouches(view)) return;
    const CGPoint local = fromScreen.apply(point);
    if (!view.bounds().contains(local)) return;
    out.push_back({&view, local});
    for (const auto& sub : view.subviews()) collectUnder(*sub, intoSubview(fromScreen, *sub), point, out);
}

std::vector<PresentedLayout::Under> currentlyUnder(const std::vector<UIKit::UIWindow*>& windows,
                                                   CGPoint point) {
    std::vector<PresentedLayout::Under> out;
    // A window is the root of its tree: its coordinates are the screen's.
    for (auto* window : windows) collectUnder(*window, CGAffineTransform::identity(), point, out);
    return out;
}

bool keyboardNowOver(CGPoint point) {
    return UIKit::UIKeyboard::isVisible() && UIKit::UIKeyboard::frame().contains(point);
}

bool samePlace(CGPoint a, CGPoint b) {
    constexpr double tolerance = 0.5;  // points
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}
}  // namespace

void PresentedLayout::record(const std::vector<UIKit::UIWindow*>& windows) {
    std::optional<CGRect> keyboard;
    if (UIKit::UIKeyboard::isVisible()) keyboard = UIKit::UIKeyboard::frame();
    lastRecorded_ = 0;
    if (recorded_ && recorded_->places == UIView::placeChangeCount() && recorded_->windows == windows &&
        recorded_->keyboard == keyboard)
        return;
    auto taken = std::make_shared<Recorded>();
    taken->keyboard = keyboard;
    taken->windows = windows;
    taken->places = UIView::placeChangeCount();
    // The window's own bounds limit what any point can reach in it.
    for (auto* window : windows) add(*taken, *window, CGAffineTransform::identity(), window->bounds());
    lastRecorded_ = taken->entries.size();
    recorded_ = std::move(taken);
}

// Each frame records the views forward, into the screen: the inverse a touch needs is taken only for
// the entries it is looked up in.
void PresentedLayout::add(Recorded& into, const UIView& view, const CGAffineTransform& toScreen,
                          const CGRect& screen) {
    if (!takesTouches(view)) return;
    // A view with no point on the screen takes no touch, and nor do its subviews.
    const CGRect onScreen = toScreen.apply(view.bounds());
    if (!onScreen.intersects(screen)) return;
    auto& entries = into.entries;
    const auto at = entries.size();
    entries.push_back({&view, toScreen, view.bounds(), 0});
    for (const auto& sub : view.subviews())
        add(into, *sub, toSuperview(*sub).concatenating(toScreen), screen);
    entries[at].end = static_cast<std::uint32_t>(entries.size());
}

bool PresentedLayout::sameUnder(const std::vector<UIKit::UIWindow*>& windows, CGPoint point) const {
    if (!recorded_) return true;
    const auto& entries = recorded_->entries;
    const auto& keyboard = recorded_->keyboard;
    // A touch aimed at the keyboard stays on it, and one aimed at the views does not land on it.
    const bool onKeyboard = keyboard && keyboard->contains(point);
    if (onKeyboard != keyboardNowOver(point)) return false;
    if (onKeyboard) return true;
    // The touch goes to the front-most view under the point: only it and the views that hold it
    // decide where it goes. A view behind it (a list scrolling under the field in front of it) may
    // have moved.
    std::vector<Under> then;
    std::vector<std::size_t> thenAt;
    for (std::size_t i = 0; i < entries.size();) {
        const auto& entry = entries[i];
        const CGPoint local = entry.toScreen.inverted().apply(point);
        if (!entry.bounds.contains(local)) {
            i = entry.end;
            continue;
        }
        then.push_back({entry.view, local});
        thenAt.push_back(i);
        ++i;
    }
    std::vector<Under> thenChain;
    std::size_t kept = 0;
    for (std::size_t k = then.size(); k-- > 0;) {
        // An entry holds the ones of its subtree: an earlier one holds the one kept last if it spans it.
        if (!thenChain.empty() && !(thenAt[k] < kept && kept < entries[thenAt[k]].end)) continue;
        thenChain.push_back(then[k]);
        kept = thenAt[k];
    }
    const auto now = currentlyUnder(windows, point);
    std::vector<Under> nowChain;
    for (std::size_t k = now.size(); k-- > 0;)
        if (nowChain.empty() || nowChain.back().view->superviewPointer() == now[k].view) nowChain.push_back(now[k]);
    if (thenChain.size() != nowChain.size()) return false;
    for (std::size_t i = 0; i < thenChain.size(); ++i)
        if (thenChain[i].view != nowChain[i].view || !samePlace(thenChain[i].point, nowChain[i].point)) return false;
    return true;
}

bool PresentedLayout::showedUnder(const UIView& view, CGPoint point) const {
    if (!recorded_) return true;
    const auto& entries = recorded_->entries;
    if (recorded_->keyboard && recorded_->keyboard->contains(point)) return false;
    for (std::size_t i = 0; i < entries.size();) {
        const auto& entry = entries[i];
        if (!entry.bounds.contains(entry.toScreen.inverted().apply(point))) {
            i = entry.end;
            continue;
        }
        if (entry.view == &view) return true;
        ++i;
    }
    return false;
}

}  // namespace Render::detail
