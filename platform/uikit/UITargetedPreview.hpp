#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"

namespace UIKit {

class UIView;

// The view a context menu lifts while it opens and returns to while it closes.
class UITargetedPreview {
  public:
    explicit UITargetedPreview(std::shared_ptr<UIView> view) : view(std::move(view)) {}
    static std::shared_ptr<UITargetedPreview> make(std::shared_ptr<UIView> view) {
        return std::make_shared<UITargetedPreview>(std::move(view));
    }

    const std::shared_ptr<UIView> view;
    // Shown behind the lifted view (absent: the view's own background).
    std::optional<UIColor> backgroundColor;
    // The part of the view that is lifted, in the view's coordinates, with rounded corners (absent:
    // all of it). A row taller than the screen lifts only what is on screen.
    std::optional<CGRect> visibleRect;
    CGFloat visibleCornerRadius = 0;
};

}  // namespace UIKit
