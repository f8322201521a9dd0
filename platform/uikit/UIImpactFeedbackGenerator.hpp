#pragma once

#include <cstdint>
#include <vector>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

enum class UIImpactFeedbackStyle { light, medium, heavy, soft, rigid };

// Haptics: there is no motor here, so every impact is recorded (tests and the window host read
// the record).
class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyle::medium);

    void prepare() { prepared_ = true; }
    void impactOccurred() { impactOccurred(1); }
    void impactOccurred(CGFloat intensity);

    UIImpactFeedbackStyle style() const { return style_; }
    bool isPrepared() const { return prepared_; }

    struct Impact {
        UIImpactFeedbackStyle style;
        CGFloat intensity;
        // Which generator fired it: each generator made in the process has its own number.
        std::uint64_t generator;
    };
    static const std::vector<Impact>& recordedImpacts();
    static void clearRecordedImpacts();

private:
    UIImpactFeedbackStyle style_;
    std::uint64_t serial_;
    bool prepared_ = false;
};

}  // namespace UIKit
