#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/detail/AnimationTiming.hpp"

namespace UIKit::detail {

// The animations the window shows. An animated body runs at once, as everywhere; what it changed
// on the views of the windows then moves on screen, property by property, from the value shown
// before to the new model value. A new animation of a property starts from where it is shown; a
// change without animation shows at once. Headless, with animations off or without a window,
// nothing is kept and the model is what shows. Main thread only.
class RunningAnimations {
public:
    // Where an animation stands: its share of the time from start to start + duration on the
    // clock, or, with fraction set, the fraction of an interactive animator past
    // fractionAtStart (absent once the animator is done).
    struct Progress {
        double start = 0, duration = 0;
        std::function<std::optional<double>()> fraction;
        double fractionAtStart = 0;
    };

    // Runs body; when animations are shown over time, what it changed animates.
    static void animate(const std::function<void()>& body, const AnimationTiming& timing,
                        const Progress& progress);
    // Runs body; what it changes shows at once, also inside an animated body.
    static void withoutAnimation(const std::function<void()>& body);

    static UIViewPresentationState presented(const UIView& view);
    static std::size_t count();
};

}  // namespace UIKit::detail
