#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/uikit/UIImpactFeedbackGenerator.hpp"

// Impact haptics with cached generators and throttling per token. Main thread only.
namespace VTHaptic {

enum class Token { voice };
std::string_view toRaw(Token token);
std::optional<Token> tokenFromRaw(std::string_view raw);

// Heavy, medium and soft use one generator each, made on first use; other styles get a new
// generator per impact. Generators are never prepared.
void impact(UIKit::UIImpactFeedbackStyle style);
// An impact for the voice token, unless its last one was less than minimumInterval seconds ago.
void impactThrottled(UIKit::UIImpactFeedbackStyle style, double minimumInterval);

// The media clock impacts are timed with (tests replace it).
std::function<double()>& clock();
// Forgets the last impact, so that a test's clock starts the throttle afresh.
void resetThrottle();

}  // namespace VTHaptic
