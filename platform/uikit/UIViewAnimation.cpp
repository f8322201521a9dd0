#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace UIKit {

namespace {
int gAnimationDepth = 0;
bool gAnimationsEnabled = true;

enum class Curve { easeInOut, easeIn, easeOut, linear, spring };

// Timed animations of what the window shows; headless, nothing is kept.
struct Running {
    std::weak_ptr<UIView> view;
    UIViewPresentationState from, to;
    double start = 0, duration = 0;
    Curve curve = Curve::easeInOut;
};
std::unordered_map<const UIView*, Running>& running() {
    static std::unordered_map<const UIView*, Running> r;
    return r;
}

UIViewPresentationState modelState(const UIView& v) { return {v.alpha(), v.center(), v.transform()}; }

void collect(UIView& v, std::vector<std::pair<UIView*, UIViewPresentationState>>& out) {
    out.emplace_back(&v, presentationState(v));
    for (const auto& s : v.subviews()) collect(*s, out);
}

double ease(Curve c, double t) {
    switch (c) {
        case Curve::linear: return t;
        case Curve::easeIn: return t * t * t;
        case Curve::easeOut: return 1 - std::pow(1 - t, 3);
        case Curve::spring: return 1 - std::exp(-6 * t) * std::cos(4 * t);
        case Curve::easeInOut: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    }
    return t;
}

Curve curveOf(UIViewAnimationOptions options) {
    switch ((static_cast<unsigned>(options) >> 16) & 0xF) {
        case 1: return Curve::easeIn;
        case 2: return Curve::easeOut;
        case 3: return Curve::linear;
        default: return Curve::easeInOut;
    }
}

void run(double duration, double delay, const UIView::Animations& animations, UIView::Completion completion,
         Curve curve = Curve::easeInOut) {
    // In the window the changes are shown over time: the tree is read before and after the body.
    const bool timed = UIAnimationClock::mode() == UIAnimationClock::Mode::stepped && gAnimationsEnabled &&
                       duration > 0 && !UIApplication::shared().windows().empty();
    std::vector<std::pair<UIView*, UIViewPresentationState>> before;
    if (timed)
        for (auto* w : UIApplication::shared().windows()) collect(*w, before);
    ++gAnimationDepth;
    if (animations) animations();
    --gAnimationDepth;
    if (timed) {
        std::unordered_map<const UIView*, UIViewPresentationState> was(before.begin(), before.end());
        std::vector<std::pair<UIView*, UIViewPresentationState>> after;
        for (auto* w : UIApplication::shared().windows()) collect(*w, after);
        for (auto& [view, _] : after) {
            auto it = was.find(view);
            if (it == was.end()) continue;
            const UIViewPresentationState to = modelState(*view);
            const UIViewPresentationState& from = it->second;
            if (from.alpha == to.alpha && from.center == to.center && from.transform == to.transform) continue;
            auto weak = view->weak_from_this();
            if (weak.expired()) continue;
            running()[view] = Running{weak, from, to, UIAnimationClock::now() + std::max(0.0, delay), duration, curve};
        }
    }
    if (!completion) return;
    const double total = gAnimationsEnabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
    UIAnimationClock::schedule(total, [completion = std::move(completion)] { completion(true); });
}
}  // namespace

void UIView::animate(double duration, Animations animations, Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::animate(double duration, double delay, UIViewAnimationOptions options, Animations animations,
                     Completion completion) {
    run(duration, delay, animations, std::move(completion), curveOf(options));
}

void UIView::animateSpring(double duration, double delay, CGFloat, CGFloat, UIViewAnimationOptions,
                           Animations animations, Completion completion) {
    run(duration, delay, animations, std::move(completion));
}

void UIView::transition(UIView&, double duration, UIViewAnimationOptions, Animations animations,
                        Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const Animations& actions) {
    const bool was = gAnimationsEnabled;
    gAnimationsEnabled = false;
    if (actions) actions();
    gAnimationsEnabled = was;
}

bool UIView::isInAnimationBlock() { return gAnimationDepth > 0 && gAnimationsEnabled; }
bool UIView::areAnimationsEnabled() { return gAnimationsEnabled; }
void UIView::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

UIViewPresentationState presentationState(const UIView& view) {
    const UIViewPresentationState model = modelState(view);
    auto& r = running();
    auto it = r.find(&view);
    if (it == r.end()) return model;
    const Running& a = it->second;
    if (a.view.lock().get() != &view) {
        r.erase(it);
        return model;
    }
    const double now = UIAnimationClock::now();
    const double t = a.duration > 0 ? std::clamp((now - a.start) / a.duration, 0.0, 1.0) : 1.0;
    // The model moved on since (another change without animation): show the model.
    if (t >= 1 || model.alpha != a.to.alpha || model.center != a.to.center || !(model.transform == a.to.transform)) {
        r.erase(it);
        return model;
    }
    const double e = ease(a.curve, t);
    auto mix = [e](double x, double y) { return x + (y - x) * e; };
    UIViewPresentationState p;
    p.alpha = mix(a.from.alpha, a.to.alpha);
    p.center = {mix(a.from.center.x, a.to.center.x), mix(a.from.center.y, a.to.center.y)};
    const auto& f = a.from.transform;
    const auto& g = a.to.transform;
    p.transform = CGAffineTransform{mix(f.a, g.a), mix(f.b, g.b), mix(f.c, g.c), mix(f.d, g.d), mix(f.tx, g.tx), mix(f.ty, g.ty)};
    return p;
}

std::size_t runningPresentationCount() { return running().size(); }

}  // namespace UIKit
