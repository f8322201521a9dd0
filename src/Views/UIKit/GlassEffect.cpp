#include "src/Views/UIKit/GlassEffect.hpp"

#include "src/Views/UIKit/KitLayout.hpp"

using namespace UIKit;

std::shared_ptr<UIView> makeGlassContainer(bool interactive, std::optional<CGFloat> cornerRadius,
                                           const std::shared_ptr<UIView>& content) {
    auto container = UIView::make();
    auto effect = UIVisualEffectView::make(UIVisualEffect::glass(std::nullopt, interactive));
    container->addSubview(effect);
    pinEdges(*effect, *container);
    if (cornerRadius) {
        // The rounded-corner configuration of the glass: its fill and its content stay inside the radius.
        effect->layer()->cornerRadius = *cornerRadius;
        effect->setClipsToBounds(true);
    }
    if (content) {
        // Pinned to the effect view itself: its content view follows the effect view's bounds by
        // frame, so the content's size reaches the container through these edges.
        effect->contentView()->addSubview(content);
        pinEdges(*content, *effect);
    }
    return container;
}
