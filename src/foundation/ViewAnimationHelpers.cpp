/*
 * Fades views out and supplies small bodies for other animations to run.
 */
#include "src/foundation/ViewAnimationHelpers.hpp"

namespace {
constexpr double kFadeOutDuration = 0.24;
}

// The animation body holds the view by reference, so the view must still exist when that body
// runs.
void fadeOut(UIKit::UIView& view, std::function<void(bool)> then) {
    UIKit::UIView::animate(
        kFadeOutDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut, [&view] { view.setAlpha(0); },
        [then = std::move(then)](bool finished) {
            // The header's default is an empty function, and calling one would throw.
            if (then) then(finished);
        });
}

void fadeOutCompletion(UIKit::UIView& view, std::function<void(bool)> completion) { fadeOut(view, std::move(completion)); }

void resetAlphaAndTransform(UIKit::UIView& view) {
    view.setAlpha(1);
    view.setTransform(UIKit::CGAffineTransform());
}

UIKit::UIView::Animations alphaToZero(const std::shared_ptr<UIKit::UIView>& view) {
    // A view released before the body runs is skipped, and the body does not prolong its life.
    return [weak = std::weak_ptr<UIKit::UIView>(view)] {
        if (auto v = weak.lock()) v->setAlpha(0);
    };
}

UIKit::UIView::Animations alphaToOne(const std::shared_ptr<UIKit::UIView>& view) {
    return [weak = std::weak_ptr<UIKit::UIView>(view)] {
        if (auto v = weak.lock()) v->setAlpha(1);
    };
}
