#include "platform/uikit/UIImpactFeedbackGenerator.hpp"

#include <algorithm>
#include <atomic>

namespace UIKit {

namespace {
std::vector<UIImpactFeedbackGenerator::Impact>& record() {
    static std::vector<UIImpactFeedbackGenerator::Impact> impacts;
    return impacts;
}
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> made{0};
    return ++made;
}
}  // namespace

UIImpactFeedbackGenerator::UIImpactFeedbackGenerator(UIImpactFeedbackStyle style)
    : style_(style), serial_(nextSerial()) {}

void UIImpactFeedbackGenerator::impactOccurred(CGFloat intensity) {
    record().push_back({style_, std::clamp(intensity, 0.0, 1.0), serial_});
    prepared_ = false;
}

const std::vector<UIImpactFeedbackGenerator::Impact>& UIImpactFeedbackGenerator::recordedImpacts() { return record(); }
void UIImpactFeedbackGenerator::clearRecordedImpacts() { record().clear(); }

}  // namespace UIKit
