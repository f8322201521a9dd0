#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace UIKit {

// A value a layer animation moves through: a number, or a list of numbers (gradient locations).
using CAAnimationValue = std::variant<double, std::vector<double>>;

// The pace of an animation: a cubic Bézier from (0, 0) to (1, 1) through two control points.
struct CAMediaTimingFunction {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static CAMediaTimingFunction linear() { return {}; }
    static CAMediaTimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The share of the change done at a fraction of the time (both 0 to 1).
    double progress(double fraction) const;
};

// A damped spring that carries the value from its start to its end.
struct CASpring {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    // In units of the whole change per second.
    double initialVelocity = 0;

    // The share of the change done after this many seconds (it may overshoot 1).
    double progress(double seconds) const;
    // How long the spring takes to come within a thousandth of its end, in seconds.
    double settlingDuration() const;
};

// One layer property animated from one value to another on the animation clock, at the pace of its
// timing function, or moved by a spring when one is set (a spring animation). A layer
// copies the animation when it is added and starts it then; an infinite repeat count runs for as
// long as the animation stays on the layer.
class CABasicAnimation {
public:
    explicit CABasicAnimation(std::string keyPath) : keyPath(std::move(keyPath)) {}
    static std::shared_ptr<CABasicAnimation> make(std::string keyPath) {
        return std::make_shared<CABasicAnimation>(std::move(keyPath));
    }

    static constexpr float infinity = std::numeric_limits<float>::infinity();

    std::string keyPath;
    std::optional<CAAnimationValue> fromValue;
    std::optional<CAAnimationValue> toValue;
    double duration = 0.25;
    float repeatCount = 0;
    bool isRemovedOnCompletion = true;
    // On the animation clock; the layer sets it when the animation is added.
    double beginTime = 0;
    // Seconds into the animation at which it starts (a negative offset starts it later in its cycle).
    double timeOffset = 0;
    // Keyframes: when set, the numbers passed through linearly at the fractions of a cycle in
    // `keyTimes` (evenly spaced when those are missing or of another length), in place of from/to.
    std::vector<double> values;
    std::vector<double> keyTimes;
    CAMediaTimingFunction timingFunction;
    std::optional<CASpring> spring;

    // One cycle times the repeat count (at least one cycle); infinite for endless repeats.
    double activeDuration() const;
    // The value at a time of the animation clock: absent outside the active time, or when the two
    // values are missing or of different kinds or lengths.
    std::optional<CAAnimationValue> valueAt(double time) const;
};

}  // namespace UIKit
