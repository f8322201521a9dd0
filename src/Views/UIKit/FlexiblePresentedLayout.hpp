#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {
class UIView;
class UIPanGestureRecognizer;
}

enum class FlexiblePresentedLayoutPosition { containerBottomCenter, containerCenter };

struct FlexiblePresentedLayoutResult {
    UIKit::CGRect frame;
    FlexiblePresentedLayoutPosition position = FlexiblePresentedLayoutPosition::containerBottomCenter;
    // For the presented controller's own use.
    UIKit::CGFloat contentLength = 0;
};

// A scroll view that cooperates with the sheet's drag: its own pan and its vertical offset.
class FlexiblePresentedDragScrollView {
public:
    virtual ~FlexiblePresentedDragScrollView() = default;
    virtual UIKit::UIPanGestureRecognizer* panGestureRecognizer() = 0;
    virtual UIKit::UIView* view() = 0;
    virtual UIKit::CGFloat contentOffsetY() const = 0;
};

// What a controller presented as a flexible sheet adopts: it computes its own frame and place.
class FlexiblePresentedLayout {
public:
    virtual ~FlexiblePresentedLayout() = default;
    // Pure: called whenever the presentation needs a frame.
    virtual FlexiblePresentedLayoutResult layout(UIKit::CGSize containerSize, const UIKit::UIEdgeInsets& safeAreaInsets,
                                                 const UIKit::UITraitCollection& traitCollection) const = 0;
    virtual void apply(const FlexiblePresentedLayoutResult& result) = 0;
    virtual FlexiblePresentedDragScrollView* dragScrollView() { return nullptr; }
    virtual void prepareForSizeChange() {}
    virtual void animateLayoutChange(double /*duration*/) {}
};
