#pragma once

#include <memory>

typedef struct _cairo cairo_t;

namespace UIKit {
class CGContext;
class UIView;
class CALayer;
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
    cairo_t* cr_;
    double scale_;
    int portalDepth_ = 0;
    const FrameDamage* damage_ = nullptr;
    const DamageRegion* region_ = nullptr;
    static inline unsigned long long masksPainted_ = 0;
    std::unique_ptr<UIKit::CGContext> context_;
};

}  // namespace Render
