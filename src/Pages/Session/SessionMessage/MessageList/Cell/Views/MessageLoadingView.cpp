/*
 * Builds three dots in a row and pulses their opacity in a staggered wave. The owner sets the show
 * flag and calls apply, which changes visibility and starts the pulse if it is not yet running.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageLoadingView.hpp"

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

namespace {

constexpr const char* kLoadingKey = "loading";

UIKit::CABasicAnimation makeLoadingAnimation() {
    UIKit::CABasicAnimation pulse("opacity");
    // Over 1.2 seconds each quarter takes 0.3: fade to 0.3, stay dim, brighten, stay bright.
    pulse.values = {1.0, 0.3, 0.3, 1.0, 1.0};
    pulse.keyTimes = {0, 0.25, 0.5, 0.75, 1};
    pulse.duration = 1.2;
    pulse.repeatCount = UIKit::CABasicAnimation::infinity;
    pulse.isRemovedOnCompletion = false;
    return pulse;
}

}  // namespace

MessageLoadingView::MessageLoadingView() {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(*this).direction(FlexDirection::row).alignItems(FlexAlign::center).gap(4.5).height(24);
    for (auto& ball : balls_) {
        ball = UIKit::UIView::make();
        ball->setBackgroundColor(FragmentColors::loadingDot());
        ball->layer()->cornerRadius = 3;
        UIKit::ViewFlexLayout::of(*ball).width(6).height(6);
        addSubview(ball);
    }
    // Matches the initial value of show, so the dots stay hidden until apply is called with it
    // set.
    setFlexShown(*this, false);
}

// Hiding does not remove the pulse; showing the dots again starts one only if the first dot has
// none.
void MessageLoadingView::apply() {
    setFlexShown(*this, show);
    if (show) startAnimation();
}

void MessageLoadingView::startAnimation() {
    // The dots get their animations together, so the first one answers for all three.
    if (balls_[0]->layer()->animationForKey(kLoadingKey)) return;
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        auto pulse = makeLoadingAnimation();
        // Each dot runs a tenth of a second behind the one before it.
        pulse.timeOffset = -0.1 * static_cast<double>(i);
        auto& layer = *balls_[i]->layer();
        layer.removeAllAnimations();
        layer.addAnimation(pulse, kLoadingKey);
    }
}
