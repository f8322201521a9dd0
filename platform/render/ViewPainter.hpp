#pragma once

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace UIKit {
class CGContext;
class UIView;
class UIWindow;
class CALayer;
struct CGSize;
class UIPortalView;
struct CGRect;
struct UIViewPresentationState;
}

namespace Render {

class FrameDamage;
struct DamageRegion;

// Paints a view tree with cairo: shadows, backgrounds with rounded or continuous corners,
// gradient and shape layers, masks, contents, the views' own drawing, clipping, borders, opacity and
// transforms. The context is in the superview's coordinates. Views show their presentation
// values: animations in flight paint as they stand on the animation clock.
class ViewPainter {
public:
    ViewPainter(cairo_t* cr, double scale) : cr_(cr), scale_(scale) {}
    ~ViewPainter();
    // Paints only the views whose drawing reaches into the region (the context is clipped to it),
    // after damage measured this frame's views and let them make what shows.
    ViewPainter(cairo_t* cr, double scale, const FrameDamage& damage, const DamageRegion& region)
        : cr_(cr), scale_(scale), damage_(&damage), region_(&region) {}
    void paintView(const UIKit::UIView& view);
    // The view's own content and subviews in its bounds coordinates (for snapshots of one view).
    void paintViewContents(const UIKit::UIView& view);
    // The last view painted whose opaque background covers the whole screen (screen points from the
    // origin), inside views that fill the screen too and are painted as they are (no group, mask,
    // transform or rounded corners on the way); none when no view does.
    static const UIKit::UIView* opaqueCover(const std::vector<UIKit::UIWindow*>& windows,
                                            const UIKit::CGSize& screen);
    // What is painted before the cover's background is hidden by it and left out: the views the
    // cover sits in paint from its background on (their borders still come after it).
    void paintFrom(const UIKit::UIView& cover);
    // Counts the mask layers painted, by any painter.
    static unsigned long long masksPainted() { return masksPainted_; }

private:
    void paintLayer(const UIKit::CALayer& layer);
    void paintViewBody(const UIKit::UIView& view, const UIKit::UIViewPresentationState& shown);
    void paintMasked(const UIKit::CALayer& layer, const UIKit::UIView* view,
                     const UIKit::UIViewPresentationState& shown);
    void paintLayerBody(const UIKit::CALayer& layer, const UIKit::UIView* view,
                        const UIKit::UIViewPresentationState& shown);
    void paintPortal(const UIKit::UIPortalView& portal, const UIKit::CGRect& bounds);
    void paintBorder(const UIKit::CALayer& layer, const UIKit::UIViewPresentationState& shown);
    cairo_t* cr_;
    double scale_;
    int portalDepth_ = 0;
    const FrameDamage* damage_ = nullptr;
    const DamageRegion* region_ = nullptr;
    static inline unsigned long long masksPainted_ = 0;
    std::unique_ptr<UIKit::CGContext> context_;
    // While set, the cover has not been painted yet; its superviews, window first.
    const UIKit::UIView* cover_ = nullptr;
    std::vector<const UIKit::UIView*> coverChain_;
};

}  // namespace Render
