#include "src/Views/UIKit/ViewJump.hpp"

#include "platform/concurrency/MainActor.hpp"

#include <cmath>

void jump(const std::shared_ptr<UIKit::UIView>& view, const ViewJump& description,
          std::function<void()> completion) {
    if (!view) return;
    if (!Concurrency::MainActor::isCurrent()) {
        Concurrency::MainActor::post(
            [view, description, completion]() mutable { jump(view, description, std::move(completion)); });
        return;
    }
    using Options = UIKit::UIViewAnimationOptions;
    const std::weak_ptr<UIKit::UIView> weak = view;
    UIKit::UIView::animate(
        description.duration * 0.2, 0, Options::beginFromCurrentState,
        [weak, height = std::abs(description.height)] {
            if (const auto hopping = weak.lock())
                hopping->setTransform(UIKit::CGAffineTransform::translation(0, -height));
        },
        [weak, description, completion](bool) {
            UIKit::UIView::animateSpring(
                description.duration * 0.8, 0, description.dampingRatio, description.initialVelocity,
                description.options | Options::allowUserInteraction | Options::beginFromCurrentState,
                [weak] {
                    if (const auto hopping = weak.lock())
                        hopping->setTransform(UIKit::CGAffineTransform::identity());
                },
                [completion](bool) {
                    if (completion) completion();
                });
        });
}
