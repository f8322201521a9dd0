#pragma once

#include <functional>

namespace UIKit {

// The time base of view animations. Headless, animations finish at once; tests may switch to
// stepped mode and move time by hand; the window host advances it every frame. Model values
// always take their final values when an animation is set up, so layout and hit testing see the
// end state; in a window the way there shows on the clock (UIViewPresentation), and the
// completions wait for it. Main thread only.
class UIAnimationClock {
public:
    enum class Mode { immediate, stepped };

    static Mode mode();
    static void setMode(Mode mode);
    static double now();
    // Runs the completions that fall due, in time order (also ones scheduled while running).
    static void advance(double seconds);
    // Runs every pending completion.
    static void finishAll();
    static std::size_t pendingCount();

    // At once in immediate mode (or for a zero delay), otherwise when the clock passes it.
    static void schedule(double afterSeconds, std::function<void()> action);
};

}  // namespace UIKit
