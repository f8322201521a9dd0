#pragma once

#include <vector>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

enum class UIImpactFeedbackStyle { light, medium, heavy, soft, rigid };

// Haptics: there is no motor here, so every impact is recorded (tests and the window host read
// the record).
class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyle::medium) : style_(style) {}

    void prepare() { prepared_ = true; }
    void impactOccurred() { impactOccurred(1); }
    void impactOccurred(CGFloat intensity);

    UIImpactFeedbackStyle style() const { return style_; }
    bool isPrepared() const { return prepared_; }

    struct Impact {
        UIImpactFeedbackStyle style;
        CGFloat intensity;
    };
    static const std::vector<Impact>& recordedImpacts();
    static void clearRecordedImpacts();

private:
    UIImpactFeedbackStyle style_;
    bool prepared_ = false;
};

}  // namespace UIKit
