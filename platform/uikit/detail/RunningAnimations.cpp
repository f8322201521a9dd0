/*
 * Records what a body changes on views and works out the values in between that are shown until
 * the change has run its time. animate() puts a Capture on a stack while the body runs, and
 * captureBeforeChange() saves each reported view's old state in it. forEachChange() then compares
 * that with the views' new state, and each difference becomes a Track in entries(). Nothing here
 * ticks: presented() computes the shown values whenever it is asked, and drops the tracks that are
 * over or overtaken. The stack and the entries are plain statics without a lock, so one thread
 * must make all the calls.
 */
#include "platform/uikit/detail/RunningAnimations.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit::detail {

namespace {

// Each of these moves on a track of its own. A new one needs a case in read() and write(), a value
// from modelState() and a place in kProperties.
enum class Property {
    alpha,
    center,
    transform,
    boundsOrigin,
    boundsSize,
    background,
    cornerRadius,
    borderWidth,
    borderColor,
    shadowOpacity,
};
// forEachChange() walks this list, so a property left out of it is never compared and never
// animates.
constexpr Property kProperties[] = {
    Property::alpha,       Property::center,        Property::transform,    Property::boundsOrigin,
    Property::boundsSize,  Property::background,    Property::cornerRadius, Property::borderWidth,
    Property::borderColor, Property::shadowOpacity,
};

// A property's value as numbers. A background colour has a fifth one, 1 when there is a colour.
using Components = std::array<double, 6>;

// Unused places are zero, so two values of one property can be compared as whole arrays. No
// background gives all zeros, while a fully transparent black one gives 0, 0, 0, 0, 1 and so
// counts as different.
Components read(const UIViewPresentationState& s, Property p) {
    switch (p) {
        case Property::alpha: return {s.alpha};
        case Property::center: return {s.center.x, s.center.y};
        case Property::transform: {
            const auto& t = s.transform;
            return {t.a, t.b, t.c, t.d, t.tx, t.ty};
        }
        case Property::boundsOrigin: return {s.bounds.origin.x, s.bounds.origin.y};
        case Property::boundsSize: return {s.bounds.size.width, s.bounds.size.height};
        case Property::background: {
            if (!s.backgroundColor) return {};
            const auto& c = *s.backgroundColor;
            return {c.red, c.green, c.blue, c.alpha, 1};
        }
        case Property::cornerRadius: return {s.cornerRadius};
        case Property::borderWidth: return {s.borderWidth};
        case Property::borderColor: {
            const auto& c = s.borderColor;
            return {c.red, c.green, c.blue, c.alpha};
        }
        case Property::shadowOpacity: return {s.shadowOpacity};
    }
    return {};
}

// The inverse of read(): the order of the components must be the same in both.
void write(UIViewPresentationState& s, Property p, const Components& c) {
    switch (p) {
        case Property::alpha: s.alpha = c[0]; break;
        case Property::center: s.center = {c[0], c[1]}; break;
        case Property::transform: s.transform = {c[0], c[1], c[2], c[3], c[4], c[5]}; break;
        case Property::boundsOrigin: s.bounds.origin = {c[0], c[1]}; break;
        case Property::boundsSize: s.bounds.size = {c[0], c[1]}; break;
        case Property::background:
            s.backgroundColor = c[4] != 0 ? std::optional(CGColor{c[0], c[1], c[2], c[3]}) : std::nullopt;
            break;
        case Property::cornerRadius: s.cornerRadius = c[0]; break;
        case Property::borderWidth: s.borderWidth = c[0]; break;
        case Property::borderColor: s.borderColor = {c[0], c[1], c[2], c[3]}; break;
        case Property::shadowOpacity: s.shadowOpacity = static_cast<float>(c[0]); break;
    }
}

// Springs overshoot; what is drawn stays in range.
void limit(Property p, Components& c) {
    auto unit = [](double& x) { x = std::clamp(x, 0.0, 1.0); };
    switch (p) {
        case Property::alpha:
        case Property::shadowOpacity: unit(c[0]); break;
        case Property::background:
        case Property::borderColor:
            for (std::size_t i = 0; i < 4; ++i) unit(c[i]);
            break;
        case Property::boundsSize:
            c[0] = std::max(0.0, c[0]);
            c[1] = std::max(0.0, c[1]);
            break;
        case Property::cornerRadius:
        case Property::borderWidth: c[0] = std::max(0.0, c[0]); break;
        // A centre, a transform or a bounds origin may go past its end value, which is how a
        // spring's bounce is seen.
        default: break;
    }
}

Components mix(Property p, Components from, Components to, double e) {
    // A colour that comes or goes fades in the other colour rather than through black.
    if (p == Property::background && (from[4] == 0) != (to[4] == 0)) {
        // From no colour to opaque red, the absent side becomes red with alpha 0, so halfway the
        // result is red at alpha 0.5. Both are references into the by-value parameters, so the
        // track's own values stay as they are.
        auto& absent = from[4] == 0 ? from : to;
        const auto& present = from[4] == 0 ? to : from;
        absent = {present[0], present[1], present[2], 0, 1};
    }
    Components r{};
    // The progress e may exceed 1: a width going from 100 to 0 gives -10 at 1.1, which limit()
    // then raises to 0.
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = from[i] + (to[i] - from[i]) * e;
    if (p == Property::background) r[4] = 1;
    limit(p, r);
    return r;
}

UIViewPresentationState modelState(const UIView& v) {
    UIViewPresentationState s;
    s.alpha = v.alpha();
    s.center = v.center();
    s.transform = v.transform();
    s.bounds = v.bounds();
    const CALayer& layer = v.shownLayer();
    // The view's own colour wins over the layer's. A dynamic one is resolved with the view's
    // present traits, so a change of traits can change the value read here without a setter being
    // called.
    if (const auto& c = v.backgroundColor())
        s.backgroundColor = c->isDynamic() ? c->cgColor(v.traitCollection()) : c->cgColor();
    else
        s.backgroundColor = layer.backgroundColor;
    s.cornerRadius = layer.cornerRadius;
    s.borderWidth = layer.borderWidth;
    s.borderColor = layer.borderColor;
    s.shadowOpacity = layer.shadowOpacity;
    return s;
}

// The end value is also the model value the track was made for; presented() drops the track once
// the two differ.
struct Track {
    Property property;
    Components from, to;
    AnimationTiming timing;
    RunningAnimations::Progress progress;
};

// The map is keyed by address and does not keep views alive. Another view may later get the same
// address, so the weak pointer is checked against the key before the tracks are used.
struct Entry {
    std::weak_ptr<UIView> view;
    std::vector<Track> tracks;
};

std::unordered_map<const UIView*, Entry>& entries() {
    static std::unordered_map<const UIView*, Entry> e;
    return e;
}

// The elapsed share of the animation, absent once it is over.
std::optional<double> elapsed(const RunningAnimations::Progress& p) {
    if (p.fraction) {
        const auto f = p.fraction();
        if (!f) return std::nullopt;
        const double from = p.fractionAtStart;
        // Rescales what is left after the start: started at 0.25 and now at 0.625, the share is
        // 0.375 / 0.75 = 0.5. A start at 1 leaves nothing to divide by and counts as complete.
        return from < 1 ? std::clamp((*f - from) / (1 - from), 0.0, 1.0) : 1.0;
    }
    const double now = UIAnimationClock::now();
    if (p.duration <= 0 || now >= p.start + p.duration) return std::nullopt;
    // With start 10 and duration 2, the time 10.5 gives 0.25. A start still ahead gives 0, which
    // holds the old value until then.
    return std::clamp((now - p.start) / p.duration, 0.0, 1.0);
}

// What the views a body changes held and showed before it first changed them. Only those views are
// looked at: a body that fades one button costs the same in a window of ten thousand views.
struct Capture {
    // The model tells whether a property changed; the shown state tells where its animation
    // starts. They differ only for a view already in motion.
    struct Held {
        std::weak_ptr<const UIView> view;
        UIViewPresentationState model, shown;
    };
    std::unordered_map<const UIView*, Held> views;
    // Views that came into a window during the body: they show as they are, as headless.
    std::unordered_set<const UIView*> arrived;
};

std::vector<Capture*>& openCaptures() {
    static std::vector<Capture*> c;
    return c;
}

// Opens a capture for the length of a body, so that the views' setters report to it.
class OpenCapture {
public:
    explicit OpenCapture(Capture& capture) {
        // Only the address is kept, so the capture must outlive this object. Captures close in the
        // reverse order of opening, since closing takes the last one off.
        openCaptures().push_back(&capture);
        openAnimationCaptures = static_cast<int>(openCaptures().size());
    }
    ~OpenCapture() {
        openCaptures().pop_back();
        openAnimationCaptures = static_cast<int>(openCaptures().size());
    }
    // A copy's destructor would take a second capture off the stack.
    OpenCapture(const OpenCapture&) = delete;
    OpenCapture& operator=(const OpenCapture&) = delete;
};

// Calls changed(view, property, new value) for what differs from the capture now, on the views that
// are still in a window.
using Change = std::function<void(UIView&, const Capture::Held&, Property, const Components&)>;

void forEachChange(const Capture& before, const Change& changed) {
    for (const auto& [raw, held] : before.views) {
        const auto view = std::const_pointer_cast<UIView>(held.view.lock());
        // A view destroyed during the body locks to null and is skipped; one taken out of its
        // window gets no track and has its new values at once.
        if (view.get() != raw || !view->window()) continue;
        const UIViewPresentationState now = modelState(*view);
        for (Property p : kProperties) {
            const Components value = read(now, p);
            // Compared with the old model, not with what was shown: if alpha is on its way from 0
            // to 1 and the body sets 1 again, nothing differs and the running track goes on.
            if (value != read(held.model, p)) changed(*view, held, p, value);
        }
    }
}

// The views that still have entries; entries of views that are gone are dropped.
std::vector<std::shared_ptr<UIView>> liveViews() {
    std::vector<std::shared_ptr<UIView>> views;
    std::erase_if(entries(), [&](const auto& e) {
        auto v = e.second.view.lock();
        if (v.get() != e.first) return true;
        views.push_back(std::move(v));
        return false;
    });
    return views;
}

bool shownOverTime() {
    return UIAnimationClock::mode() == UIAnimationClock::Mode::stepped && UIView::areAnimationsEnabled() &&
           !UIApplication::shared().windows().empty();
}

}  // namespace

int openAnimationCaptures = 0;

void captureBeforeChange(const UIView& view) {
    // Reading the view's state goes through its own accessors, which report again.
    static bool capturing = false;
    // The state read below is taken as the old one, so this must be called before the new value is
    // stored.
    if (capturing || !view.window()) return;
    std::weak_ptr<const UIView> weak = view.weak_from_this();
    if (weak.expired()) return;  // a window kept by value: never animated
    capturing = true;
    std::optional<Capture::Held> held;
    for (auto* capture : openCaptures()) {
        // The first report in a capture counts. Later changes in the same body must not replace
        // the state it began with.
        if (capture->views.contains(&view) || capture->arrived.contains(&view)) continue;
        if (!held) {
            const UIViewPresentationState model = modelState(view);
            const bool moving = entries().contains(&view);
            // One snapshot serves all open captures, so an enclosing body also learns of a view
            // first changed in an inner one.
            held = Capture::Held{weak, model, moving ? RunningAnimations::presented(view) : model};
        }
        capture->views.emplace(&view, *held);
    }
    capturing = false;
}

void noteArrivalInWindow(const UIView& view) {
    // A view already captured keeps its record, so moving it out of a window and back within the
    // body still lets its changes animate.
    for (auto* capture : openCaptures())
        if (!capture->views.contains(&view)) capture->arrived.insert(&view);
}

void RunningAnimations::animate(const std::function<void()>& body, const AnimationTiming& timing,
                                const Progress& progress) {
    if (!body) return;
    if (!shownOverTime() || progress.duration <= 0) {
        body();
        return;
    }
    count();  // drops what has ended, so views that were never shown again do not pile up
    Capture before;
    {
        // The capture is closed before the comparison, because reading the views reports to open
        // captures and this one's map is being walked.
        const OpenCapture open(before);
        body();
    }
    forEachChange(before, [&](UIView& v, const Capture::Held& held, Property p, const Components& value) {
        auto weak = v.weak_from_this();
        auto& entry = entries()[&v];
        // A new entry, or one left by an earlier view at this address, starts without tracks.
        if (entry.view.lock().get() != &v) entry = Entry{weak, {}};
        // Starts from what was on screen: alpha shown at 0.4 on its way to 1 and now set to 0 runs
        // from 0.4 to 0.
        Track track{p, read(held.shown, p), value, timing, progress};
        auto same = std::find_if(entry.tracks.begin(), entry.tracks.end(),
                                 [p](const Track& t) { return t.property == p; });
        // One track per property at most. With nested calls the outer one compares last, so its
        // timing replaces the inner one's for the same change.
        if (same != entry.tracks.end()) *same = std::move(track);
        else entry.tracks.push_back(std::move(track));
    });
}

void RunningAnimations::withoutAnimation(const std::function<void()>& body) {
    if (!body) return;
    if (openCaptures().empty()) {
        body();
        return;
    }
    Capture before;
    {
        const OpenCapture open(before);
        body();
    }
    // The enclosing animations take these changes as given.
    forEachChange(before, [&](UIView& v, const Capture::Held&, Property p, const Components& value) {
        for (auto* open : openCaptures()) {
            auto it = open->views.find(&v);
            if (it == open->views.end()) continue;
            // With the new value as the old model, the enclosing body finds no difference. If
            // alpha goes from 1 to 0.5 here and the enclosing body then sets 0, it animates from
            // 0.5.
            write(it->second.model, p, value);
            write(it->second.shown, p, value);
        }
    });
}

UIViewPresentationState RunningAnimations::presented(const UIView& view) {
    const UIViewPresentationState model = modelState(view);
    auto& all = entries();
    auto it = all.find(&view);
    if (it == all.end()) return model;
    if (it->second.view.lock().get() != &view) {
        all.erase(it);
        return model;
    }
    UIViewPresentationState shown = model;
    auto& tracks = it->second.tracks;
    for (auto t = tracks.begin(); t != tracks.end();) {
        // A change without animation since replaces the one in flight.
        const auto share = read(model, t->property) == t->to ? elapsed(t->progress) : std::nullopt;
        // Without a share, the property keeps the model value that shown was copied from.
        if (!share) {
            t = tracks.erase(t);
            continue;
        }
        write(shown, t->property, mix(t->property, t->from, t->to, t->timing.progress(*share)));
        ++t;
    }
    if (tracks.empty()) all.erase(it);
    return shown;
}

std::size_t RunningAnimations::count() {
    // Called for its side effect of dropping finished tracks. It may erase entries, so the walk is
    // over a separate list of views and not over the map.
    for (const auto& view : liveViews()) presented(*view);
    return entries().size();
}

}  // namespace UIKit::detail
