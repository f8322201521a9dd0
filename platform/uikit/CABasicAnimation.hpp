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

// One layer property animated linearly from one value to another on the animation clock. A layer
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

    // One cycle times the repeat count (at least one cycle); infinite for endless repeats.
    double activeDuration() const;
    // The value at a time of the animation clock: absent outside the active time, or when the two
    // values are missing or of different kinds or lengths.
    std::optional<CAAnimationValue> valueAt(double time) const;
};

}  // namespace UIKit
