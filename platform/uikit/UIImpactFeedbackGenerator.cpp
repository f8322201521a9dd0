#include "platform/uikit/UIImpactFeedbackGenerator.hpp"

#include <algorithm>

namespace UIKit {

namespace {
std::vector<UIImpactFeedbackGenerator::Impact>& record() {
    static std::vector<UIImpactFeedbackGenerator::Impact> impacts;
    return impacts;
}
}  // namespace

void UIImpactFeedbackGenerator::impactOccurred(CGFloat intensity) {
    record().push_back({style_, std::clamp(intensity, 0.0, 1.0)});
    prepared_ = false;
}

const std::vector<UIImpactFeedbackGenerator::Impact>& UIImpactFeedbackGenerator::recordedImpacts() { return record(); }
void UIImpactFeedbackGenerator::clearRecordedImpacts() { record().clear(); }

}  // namespace UIKit
