#include "platform/render/ViewPainter.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/AlphaBlur.hpp"
#include "platform/render/FrameDamage.hpp"
#include "platform/render/LayerShown.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIPortalView.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/detail/CGContextAccess.hpp"
#include "platform/uikit/detail/CairoImage.hpp"

namespace Render {

using namespace UIKit;

namespace {

using UIKit::detail::addPath;

void setSource(cairo_t* cr, const CGColor& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Continuous corners start earlier and bend more gently than circular ones: a longer run-in
// with control points pulled toward the corner.
void addContinuousRoundedRect(cairo_t* cr, const CGRect& r, CGFloat radius, CACornerMask mask) {
    const double limit = std::min(r.width(), r.height()) / 2;
    const unsigned m = static_cast<unsigned>(mask);
    auto ext = [&](unsigned bit) { return (m & bit) ? std::min(radius * 1.528665, limit) : 0.0; };
    const double tl = ext(1), tr = ext(2), bl = ext(4), br = ext(8);
    const double k = 0.36;  // control distance as a share of the run-in, smaller than a circle's
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + tl, y0);
    cairo_line_to(cr, x1 - tr, y0);
    if (tr > 0) cairo_curve_to(cr, x1 - tr * k, y0, x1, y0 + tr * k, x1, y0 + tr);
    cairo_line_to(cr, x1, y1 - br);
    if (br > 0) cairo_curve_to(cr, x1, y1 - br * k, x1 - br * k, y1, x1 - br, y1);
    cairo_line_to(cr, x0 + bl, y1);
    if (bl > 0) cairo_curve_to(cr, x0 + bl * k, y1, x0, y1 - bl * k, x0, y1 - bl);
    cairo_line_to(cr, x0, y0 + tl);
    if (tl > 0) cairo_curve_to(cr, x0, y0 + tl * k, x0 + tl * k, y0, x0 + tl, y0);
    cairo_close_path(cr);
}

// The layer's corner curve and corners with the radius shown.
void addBoundsShape(cairo_t* cr, const CALayer& layer, const CGRect& bounds, CGFloat radius) {
    if (radius > 0 && layer.cornerCurve == CALayerCornerCurve::continuous) {
        addContinuousRoundedRect(cr, bounds, radius, layer.maskedCorners);
        return;
    }
    if (radius > 0 && layer.maskedCorners != CACornerMask::none) {
        addPath(cr, UIBezierPath::roundedRect(bounds, toRectCorner(layer.maskedCorners), {radius, radius}));
        return;
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
}

// Whether all that is still drawn (the clip) lies inside the layer's shape with that radius, a
// device pixel in from its edge, where cairo's flattened curves stay: the shape then covers every
// pixel left whole, as the clip's own extents would. A part of the screen drawn again (a caret's
// place) skips the tessellation of the round corners around it. The shape is convex: it holds the
// clip's extents when it holds their corners; a continuous corner lies outside the circle of its
// run-in, which stands for it.
bool clipInsideShape(cairo_t* cr, const CALayer& layer, const CGRect& bounds, CGFloat radius) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (!(x1 < x2 && y1 < y2)) return false;
    double px = 1, py = 0, qx = 0, qy = 1;
    cairo_device_to_user_distance(cr, &px, &py);
    cairo_device_to_user_distance(cr, &qx, &qy);
    const double pixel = std::max(std::hypot(px, py), std::hypot(qx, qy));
    const CGRect r = bounds.insetBy(pixel, pixel);
    if (!(r.width() > 0 && r.height() > 0)) return false;
    double corner = std::max(0.0, radius);
    if (corner > 0 && layer.cornerCurve == CALayerCornerCurve::continuous) corner *= 1.528665;
    corner = std::min(corner, std::min(r.width(), r.height()) / 2);
    const auto holds = [&](double x, double y) {
        if (x < r.minX() || x > r.maxX() || y < r.minY() || y > r.maxY()) return false;
        const double dx = x - std::clamp(x, r.minX() + corner, r.maxX() - corner);
        const double dy = y - std::clamp(y, r.minY() + corner, r.maxY() - corner);
        return dx * dx + dy * dy <= corner * corner;
    };
    return holds(x1, y1) && holds(x2, y1) && holds(x1, y2) && holds(x2, y2);
}

// A fill at most one device pixel thick (a hairline) covers the whole pixel row or column its middle
// lies in: spread over two at a part of its colour each, it shows faint.
CGRect onDevicePixels(cairo_t* cr, const CGRect& r) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return r;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const auto snap = [](double& a, double& b) {
        const double thickness = std::abs(b - a);
        if (thickness <= 0 || thickness > 1 + 1e-6) return;
        const double pixel = std::floor((a + b) / 2);
        const bool ascending = a < b;
        a = ascending ? pixel : pixel + 1;
        b = ascending ? pixel + 1 : pixel;
    };
    snap(x0, x1);
    snap(y0, y1);
    cairo_device_to_user(cr, &x0, &y0);
    cairo_device_to_user(cr, &x1, &y1);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

struct ShadowKey {
    CGFloat width, height;
    double radius, scale;
    CGFloat cornerRadius;
    CALayerCornerCurve curve;
    CACornerMask corners;
    int pixelWidth, pixelHeight;
    std::vector<UIBezierPath::Element> path;  // the shadow path's, empty for the bounds' shape

    bool operator==(const ShadowKey& other) const {
        const auto sameElement = [](const UIBezierPath::Element& a, const UIBezierPath::Element& b) {
            return a.op == b.op && a.points[0] == b.points[0] && a.points[1] == b.points[1] &&
                   a.points[2] == b.points[2];
        };
        return width == other.width && height == other.height && radius == other.radius &&
               scale == other.scale && cornerRadius == other.cornerRadius && curve == other.curve &&
               corners == other.corners && pixelWidth == other.pixelWidth &&
               pixelHeight == other.pixelHeight &&
               std::equal(path.begin(), path.end(), other.path.begin(), other.path.end(), sameElement);
    }
};

// The last few blurred shadow masks; each frame paints the same few shadows.
class ShadowMasks {
public:
    ~ShadowMasks() {
        for (auto& [key, mask] : kept_) cairo_surface_destroy(mask);
    }
    // A reference of the caller's own, or null.
    cairo_surface_t* find(const ShadowKey& key) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (!(it->first == key)) continue;
            std::rotate(kept_.begin(), it, it + 1);
            return cairo_surface_reference(kept_.front().second);
        }
        return nullptr;
    }
    void keep(ShadowKey key, cairo_surface_t* mask) {
        if (kept_.size() == kLimit) {
            cairo_surface_destroy(kept_.back().second);
            kept_.pop_back();
        }
        kept_.insert(kept_.begin(), {std::move(key), cairo_surface_reference(mask)});
    }

private:
    static constexpr std::size_t kLimit = 8;
    std::vector<std::pair<ShadowKey, cairo_surface_t*>> kept_;
};

ShadowMasks& shadowMasks() {
    thread_local ShadowMasks masks;
    return masks;
}

void paintShadow(cairo_t* cr, const CALayer& layer, const UIViewPresentationState& shown, double scale) {
    if (shown.shadowOpacity <= 0 || !layer.shadowColor) return;
    const CGRect& bounds = shown.bounds;
    const double radius = std::max(0.0, static_cast<double>(layer.shadowRadius));
    // The shape in points, drawn into an alpha mask at device resolution with room for the blur.
    double x1 = bounds.minX(), y1 = bounds.minY(), x2 = bounds.maxX(), y2 = bounds.maxY();
    if (layer.shadowPath) {
        const CGRect pb = layer.shadowPath->bounds();
        x1 = pb.minX(); y1 = pb.minY(); x2 = pb.maxX(); y2 = pb.maxY();
    }
    const double margin = radius * 2 + 2;
    // A shadow wholly outside what is drawn (a view slid off the screen) is not blurred at all.
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    const double sx = layer.shadowOffset.width, sy = layer.shadowOffset.height;
    if (x2 + margin + sx <= cx1 || x1 - margin + sx >= cx2 || y2 + margin + sy <= cy1 || y1 - margin + sy >= cy2)
        return;
    const int pw = static_cast<int>(std::ceil((x2 - x1 + 2 * margin) * scale));
    const int ph = static_cast<int>(std::ceil((y2 - y1 + 2 * margin) * scale));
    if (pw <= 0 || ph <= 0 || pw > 8192 || ph > 8192) return;
    // A shadow blurs the same way from frame to frame: the blurred mask is kept for the next ones.
    ShadowKey key{bounds.width(), bounds.height(), radius, scale, shown.cornerRadius, layer.cornerCurve,
                  layer.maskedCorners, pw, ph, {}};
    if (layer.shadowPath) key.path = layer.shadowPath->elements();
    cairo_surface_t* mask = shadowMasks().find(key);
    if (!mask) {
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
        cairo_t* m = cairo_create(mask);
        cairo_scale(m, scale, scale);
        cairo_translate(m, margin - x1, margin - y1);
        if (layer.shadowPath) addPath(m, *layer.shadowPath);
        else addBoundsShape(m, layer, bounds, shown.cornerRadius);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        cairo_fill(m);
        cairo_destroy(m);
        blurAlpha(mask, static_cast<int>(std::lround(radius * scale)));
        shadowMasks().keep(std::move(key), mask);
    }
    cairo_save(cr);
    cairo_translate(cr, x1 - margin + layer.shadowOffset.width, y1 - margin + layer.shadowOffset.height);
    cairo_scale(cr, 1 / scale, 1 / scale);
    setSource(cr, *layer.shadowColor, shown.shadowOpacity);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

void paintGradient(cairo_t* cr, const CAGradientLayer& g, const CGRect& b) {
    if (g.colors.empty()) return;
    const double sx = b.minX() + g.startPoint.x * b.width(), sy = b.minY() + g.startPoint.y * b.height();
    const double ex = b.minX() + g.endPoint.x * b.width(), ey = b.minY() + g.endPoint.y * b.height();
    const auto stops = g.presentationLocations();
    cairo_pattern_t* p = nullptr;
    std::vector<double> offsets(stops.size());
    if (g.type == CAGradientLayerType::radial) {
        p = cairo_pattern_create_radial(sx, sy, 0, sx, sy, std::hypot(ex - sx, ey - sy));
        for (std::size_t i = 0; i < stops.size(); ++i) offsets[i] = std::clamp(stops[i], 0.0, 1.0);
    } else {
        // Stops may lie beyond 0...1 (a band sliding in from outside an edge): the pattern spans
        // all of them, and the bounds show the stretch between 0 and 1.
        const auto [low, high] = std::minmax_element(stops.begin(), stops.end());
        const double lo = *low, span = *high - *low > 1e-9 ? *high - *low : 1.0;
        const double dx = ex - sx, dy = ey - sy;
        p = cairo_pattern_create_linear(sx + lo * dx, sy + lo * dy, sx + (lo + span) * dx,
                                        sy + (lo + span) * dy);
        for (std::size_t i = 0; i < stops.size(); ++i) offsets[i] = (stops[i] - lo) / span;
    }
    for (std::size_t i = 0; i < g.colors.size(); ++i) {
        const CGColor& c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(p, offsets[i], c.red, c.green, c.blue, c.alpha);
    }
    cairo_set_source(cr, p);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void paintShape(cairo_t* cr, const CAShapeLayer& s) {
    if (!s.path) return;
    if (s.fillColor) {
        addPath(cr, *s.path);
        setSource(cr, *s.fillColor);
        cairo_set_fill_rule(cr, s.fillRule == CAShapeLayerFillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                             : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    if (s.strokeColor && s.lineWidth > 0) {
        addPath(cr, *s.path);
        setSource(cr, *s.strokeColor);
        cairo_set_line_width(cr, s.lineWidth);
        cairo_set_line_cap(cr, s.lineCap == CAShapeLayerLineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : s.lineCap == CAShapeLayerLineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                          : CAIRO_LINE_CAP_BUTT);
        if (!s.lineDashPattern.empty()) {
            std::vector<double> dashes(s.lineDashPattern.begin(), s.lineDashPattern.end());
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        }
        cairo_stroke(cr);
    }
}

void paintContents(cairo_t* cr, const UIImage& image, const CGRect& b) {
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
    cairo_surface_t* s = UIKit::detail::surfaceForImage(image);
    cairo_save(cr);
    cairo_translate(cr, b.minX(), b.minY());
    cairo_scale(cr, b.width() / image.pixelWidth(), b.height() / image.pixelHeight());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

}  // namespace

// A layer's own painting in its bounds: shadow, background, kind-specific content, then
// (clipped when it masks) the view's drawing, sublayers and subviews, then the border.
void ViewPainter::paintLayerBody(const CALayer& layer, const UIView* view,
                                 const UIViewPresentationState& shown) {
    const CGRect bounds = shown.bounds;
    // Up to the cover's background nothing of the cover's superviews shows, nor the cover's shadow.
    const bool coverToCome = cover_ != nullptr;
    if (coverToCome && view == cover_) cover_ = nullptr;
    const bool hidden = coverToCome && cover_ != nullptr && view;
    if (!coverToCome) paintShadow(cr_, layer, shown, scale_);

    const std::optional<CGColor>& background = shown.backgroundColor;
    if (!hidden && background && background->alpha > 0) {
        setSource(cr_, *background);
        if (clipInsideShape(cr_, layer, bounds, shown.cornerRadius)) {
            cairo_paint(cr_);
        } else {
            const CGRect filled = shown.cornerRadius > 0 ? bounds : onDevicePixels(cr_, bounds);
            addBoundsShape(cr_, layer, filled, shown.cornerRadius);
            cairo_fill(cr_);
        }
    }

    cairo_save(cr_);
    // A clip that already lies inside the bounds and their corners keeps all it had.
    if (layer.masksToBounds && !clipInsideShape(cr_, layer, bounds, shown.cornerRadius)) {
        addBoundsShape(cr_, layer, bounds, shown.cornerRadius);
        cairo_clip(cr_);
    }
    if (hidden) {
        // Only the way down to the cover; what follows it paints as ever.
        for (const auto& sub : view->subviews()) {
            const bool onTheWay =
                cover_ && (sub.get() == cover_ ||
                           std::find(coverChain_.begin(), coverChain_.end(), sub.get()) != coverChain_.end());
            if (cover_ && !onTheWay) continue;
            paintView(*sub);
            if (onTheWay) cover_ = nullptr;
        }
        cairo_restore(cr_);
        paintBorder(layer, shown);
        return;
    }
    if (auto* g = dynamic_cast<const CAGradientLayer*>(&layer)) paintGradient(cr_, *g, bounds);
    if (auto* s = dynamic_cast<const CAShapeLayer*>(&layer)) paintShape(cr_, *s);
    if (layer.contents) paintContents(cr_, *layer.contents, bounds);
    if (view) {
        if (!damage_) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
            // Views are never made const; the painter only sees them through const references.
            const_cast<UIView*>(view)->prepareContent(CGRect{x1, y1, x2 - x1, y2 - y1});
        }
        // One context for every view the painter draws: a frame makes none of its own for each.
        if (!context_) context_ = UIKit::detail::CGContextAccess::wrap(cr_, scale_);
        else UIKit::detail::CGContextAccess::reset(*context_);
        cairo_save(cr_);
        view->draw(*context_, bounds);
        cairo_restore(cr_);
        if (auto* portal = dynamic_cast<const UIPortalView*>(view)) paintPortal(*portal, bounds);
    }
    for (const auto& sub : layer.sublayers()) paintLayer(*sub);
    if (view)
        for (const auto& sub : view->subviews()) paintView(*sub);
    cairo_restore(cr_);
    paintBorder(layer, shown);
}

void ViewPainter::paintBorder(const CALayer& layer, const UIViewPresentationState& shown) {
    const CGRect bounds = shown.bounds;
    if (shown.borderWidth > 0 && shown.borderColor.alpha > 0) {
        // The border lies inside the bounds.
        const double w = shown.borderWidth;
        const CGRect inner{bounds.minX() + w / 2, bounds.minY() + w / 2, bounds.width() - w, bounds.height() - w};
        // Nothing of the border reaches a clip wholly inside its inner edge.
        const bool clear = clipInsideShape(cr_, layer, bounds.insetBy(w, w), std::max(0.0, shown.cornerRadius));
        if (inner.width() > 0 && inner.height() > 0 && !clear) {
            addBoundsShape(cr_, layer, inner, std::max(0.0, shown.cornerRadius - w / 2));
            setSource(cr_, shown.borderColor);
            cairo_set_line_width(cr_, w);
            cairo_stroke(cr_);
        }
    }
}

namespace {

std::optional<CGRect> inkBounds(const CALayer& layer);

// `ink` (in the layer's coordinates) with what the layer paints past its bounds unless it clips
// there: its shape's stroke and its sublayers; none when a sublayer's ink is not worked out here.
std::optional<CGRect> withShapeAndSublayers(const CALayer& layer, CGRect ink) {
    if (layer.masksToBounds) return ink;
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer); shape && shape->path) {
        CGRect path = shape->path->bounds();
        // Room for cairo's miter joins (limit 10) and square caps.
        if (shape->strokeColor && shape->lineWidth > 0)
            path = path.insetBy(-5 * shape->lineWidth - 1, -5 * shape->lineWidth - 1);
        ink = ink.unionWith(path);
    }
    for (const auto& sub : layer.sublayers()) {
        const auto subInk = inkBounds(*sub);
        if (!subInk) return std::nullopt;
        ink = ink.unionWith(*subInk);
    }
    return ink;
}

// Where a layer, painted as paintLayer paints it, can leave ink, in its superlayer's coordinates;
// none when that is not worked out here (a transformed layer, a shadow).
std::optional<CGRect> inkBounds(const CALayer& layer) {
    if (layer.isHidden || shownOpacity(layer) <= 0) return CGRect::null();
    if (!layer.affineTransform.isIdentity() || layer.shadowOpacity > 0) return std::nullopt;
    const CGRect frame = layer.frame();
    const CGRect bounds = layerState(layer).bounds;
    const auto widened = withShapeAndSublayers(layer, bounds);
    if (!widened) return std::nullopt;
    const CGRect ink = *widened;
    if (ink.isNull()) return ink;
    return CGRect{ink.minX() + frame.minX() + frame.width() / 2 - bounds.width() / 2,
                  ink.minY() + frame.minY() + frame.height() / 2 - bounds.height() / 2, ink.width(), ink.height()};
}

// Where a layer's own painting (paintLayerBody) can leave ink, in its coordinates; none when that is
// not worked out here (subviews, a portal's source, a transformed sublayer). A view's drawing stays
// within its bounds but for the margin the frame damage allows it too.
std::optional<CGRect> bodyInk(const CALayer& layer, const UIView* view, const UIViewPresentationState& shown,
                              double scale) {
    if (view && (!view->subviews().empty() || dynamic_cast<const UIPortalView*>(view))) return std::nullopt;
    constexpr double drawingMargin = 3;
    const auto widened = withShapeAndSublayers(layer, shown.bounds.insetBy(-drawingMargin, -drawingMargin));
    if (!widened) return std::nullopt;
    CGRect ink = *widened;
    if (shown.shadowOpacity > 0 && layer.shadowColor) {
        // The blurred mask as paintShadow places it, a device pixel more for its filtering.
        const CGRect shape = layer.shadowPath ? layer.shadowPath->bounds() : shown.bounds;
        const double margin = std::max(0.0, static_cast<double>(layer.shadowRadius)) * 2 + 2;
        const double pw = std::ceil((shape.width() + 2 * margin) * scale) / scale;
        const double ph = std::ceil((shape.height() + 2 * margin) * scale) / scale;
        const CGRect shadow{shape.minX() - margin + layer.shadowOffset.width,
                            shape.minY() - margin + layer.shadowOffset.height, pw, ph};
        ink = ink.unionWith(shadow.insetBy(-1 / scale, -1 / scale));
    }
    return ink;
}

// Clips to whole device pixels around a rectangle in user space: the groups pushed after it are
// as small as what they can show, and no pixel inside is shaded by the clip's edge.
void clipToPixelsAround(cairo_t* cr, const CGRect& r) {
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const double x0 = std::floor(*std::min_element(xs, xs + 4)), x1 = std::ceil(*std::max_element(xs, xs + 4));
    const double y0 = std::floor(*std::min_element(ys, ys + 4)), y1 = std::ceil(*std::max_element(ys, ys + 4));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}

// Whether a group painted for alpha alone is clear in every pixel it holds.
bool showsNothing(cairo_pattern_t* group) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8)
        return false;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return false;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        if (std::any_of(row, row + width, [](unsigned char a) { return a != 0; })) return false;
    }
    return true;
}

// Crossings of a ray from a box's middle towards +x by an outline, or that the outline comes near
// the box. A curve winds round the middle as its control polygon does when the middle lies outside
// its hull; one whose hull comes near the box is halved until its pieces' keep off it.
struct OutlineCrossings {
    CGRect box;
    int winding = 0, crossings = 0;
    bool near = false;

    void edge(CGPoint a, CGPoint c) {
        if (std::max(a.x, c.x) >= box.minX() && std::min(a.x, c.x) <= box.maxX() &&
            std::max(a.y, c.y) >= box.minY() && std::min(a.y, c.y) <= box.maxY())
            near = true;
        const CGPoint middle{box.midX(), box.midY()};
        if ((a.y <= middle.y) == (c.y <= middle.y)) return;
        if (a.x + (middle.y - a.y) * (c.x - a.x) / (c.y - a.y) <= middle.x) return;
        ++crossings;
        winding += c.y > a.y ? 1 : -1;
    }
    void curve(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3, int depth) {
        if (near) return;
        const bool reaches = std::max({p0.x, p1.x, p2.x, p3.x}) >= box.minX() &&
                             std::min({p0.x, p1.x, p2.x, p3.x}) <= box.maxX() &&
                             std::max({p0.y, p1.y, p2.y, p3.y}) >= box.minY() &&
                             std::min({p0.y, p1.y, p2.y, p3.y}) <= box.maxY();
        if (reaches) {
            if (depth == 0) {
                near = true;
                return;
            }
            const auto mid = [](CGPoint a, CGPoint c) { return CGPoint{(a.x + c.x) / 2, (a.y + c.y) / 2}; };
            const CGPoint a = mid(p0, p1), m = mid(p1, p2), c = mid(p2, p3);
            const CGPoint d = mid(a, m), e = mid(m, c), half = mid(d, e);
            curve(p0, a, d, half, depth - 1);
            curve(half, e, c, p3, depth - 1);
            return;
        }
        edge(p0, p1);
        edge(p1, p2);
        edge(p2, p3);
    }
};

// Whether a shape mask keeps nothing of a box of its layer's coordinates, known without painting it:
// no edge of its outline comes near the box, so the fill is the same all over it, and its middle is
// outside (a card's hole in the ring that keeps a shadow outside the card). False when not sure.
bool keepsNothingOf(const CALayer& mask, const CGRect& box, double margin) {
    const auto* shape = dynamic_cast<const CAShapeLayer*>(&mask);
    if (!shape || !shape->path || shape->isHidden || shape->hasAnimations() || !shape->sublayers().empty() ||
        shape->mask || shape->contents || shape->shadowOpacity > 0 || shape->borderWidth > 0 ||
        (shape->backgroundColor && shape->backgroundColor->alpha > 0) ||
        (shape->strokeColor && shape->lineWidth > 0) || !shape->affineTransform.isIdentity())
        return false;
    if (!shape->fillColor || shape->fillColor->alpha <= 0) return true;
    const CGRect f = shape->frame();
    OutlineCrossings outline{box.offsetBy(-f.minX(), -f.minY()).insetBy(-margin, -margin)};
    if (outline.box.isNull() || outline.box.isEmpty()) return false;
    CGPoint start, at;
    bool open = false;
    for (const auto& e : shape->path->elements()) {
        switch (e.op) {
            case UIBezierPath::Op::move:
                if (open) outline.edge(at, start);
                start = at = e.points[0];
                open = true;
                break;
            case UIBezierPath::Op::line:
                outline.edge(at, e.points[0]);
                at = e.points[0];
                break;
            case UIBezierPath::Op::curve:
                outline.curve(at, e.points[1], e.points[2], e.points[0], 10);
                at = e.points[0];
                break;
            case UIBezierPath::Op::close:
                outline.edge(at, start);
                at = start;
                break;
        }
        if (outline.near) return false;
    }
    if (open) outline.edge(at, start);
    if (outline.near) return false;
    const bool inside = shape->fillRule == CAShapeLayerFillRule::evenOdd ? outline.crossings % 2 == 1
                                                                         : outline.winding != 0;
    return !inside;
}

}  // namespace

ViewPainter::~ViewPainter() = default;

// The layer's painting, kept only where its mask layer (painted in the layer's coordinates) has
// alpha.
void ViewPainter::paintMasked(const CALayer& layer, const UIView* view, const UIViewPresentationState& shown) {
    if (!layer.mask || layer.mask.get() == &layer) return paintLayerBody(layer, view, shown);
    // Nothing shows outside the mask's ink: the two groups cover only that, not the whole target.
    const auto maskInk = inkBounds(*layer.mask);
    if (maskInk && maskInk->isNull()) return;
    cairo_save(cr_);
    if (maskInk) clipToPixelsAround(cr_, *maskInk);
    // Where the body leaves no ink the group is clear and the mask keeps nothing: a card's outer
    // shadow masked by a wide ring is only as tall as its blur.
    if (const auto ink = bodyInk(layer, view, shown, scale_)) clipToPixelsAround(cr_, *ink);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0 || keepsNothingOf(*layer.mask, {x0, y0, x1 - x0, y1 - y0}, 2 / scale_)) {
        cairo_restore(cr_);
        return;
    }
    ++masksPainted_;
    // Only the mask's alpha counts: a quarter of the memory.
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    paintLayer(*layer.mask);
    cairo_pattern_t* mask = cairo_pop_group(cr_);
    // Where the mask keeps nothing of what is drawn (a shadow kept outside its card, drawn again
    // inside it), the layer is not painted at all.
    if (showsNothing(mask)) {
        cairo_pattern_destroy(mask);
        cairo_restore(cr_);
        return;
    }
    cairo_push_group(cr_);
    paintLayerBody(layer, view, shown);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    cairo_set_source(cr_, content);
    cairo_mask(cr_, mask);
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(content);
    cairo_restore(cr_);
}

void ViewPainter::paintLayer(const CALayer& layer) {
    const double opacity = shownOpacity(layer);
    if (layer.isHidden || opacity <= 0) return;
    const CGRect f = layer.frame();
    const UIViewPresentationState shown = layerState(layer);
    cairo_save(cr_);
    cairo_translate(cr_, f.minX() + f.width() / 2, f.minY() + f.height() / 2);
    const auto& t = layer.affineTransform;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
    cairo_translate(cr_, -shown.bounds.width() / 2, -shown.bounds.height() / 2);
    const bool group = opacity < 1;
    if (group) cairo_push_group(cr_);
    paintMasked(layer, nullptr, shown);
    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, opacity);
    }
    cairo_restore(cr_);
}

void ViewPainter::paintView(const UIView& view) {
    if (damage_ && !damage_->reaches(view, *region_)) return;
    // Animations in flight show their current values.
    const UIViewPresentationState shown = presentationState(view);
    const double alpha = shown.alpha * shownOpacity(view.shownLayer());
    if (view.isHidden() || view.shownLayer().isHidden || alpha <= 0) return;
    const CGRect b = shown.bounds;
    const CGPoint c = shown.center;
    cairo_save(cr_);
    cairo_translate(cr_, c.x, c.y);
    const auto& t = shown.transform;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
    cairo_translate(cr_, -(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
    const bool group = alpha < 1;
    if (group) cairo_push_group(cr_);
    paintViewBody(view, shown);
    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
}

// The source as it is drawn now, scaled into the portal's bounds. A portal inside its own source
// is not drawn again inside itself.
void ViewPainter::paintPortal(const UIPortalView& portal, const CGRect& bounds) {
    auto source = portal.sourceView();
    if (!source || portalDepth_ > 0) return;
    const UIViewPresentationState shown = presentationState(*source);
    const CGRect from = shown.bounds;
    if (from.width() <= 0 || from.height() <= 0) return;
    ++portalDepth_;
    cairo_save(cr_);
    cairo_translate(cr_, bounds.minX(), bounds.minY());
    cairo_scale(cr_, bounds.width() / from.width(), bounds.height() / from.height());
    cairo_translate(cr_, -from.minX(), -from.minY());
    paintViewBody(*source, shown);
    cairo_restore(cr_);
    --portalDepth_;
}

const UIView* ViewPainter::opaqueCover(const std::vector<UIWindow*>& windows, const CGSize& screen) {
    const UIView* cover = nullptr;
    // `origin`: where the superview's bounds coordinates start on the screen.
    const auto visit = [&](const auto& self, const UIView& view, CGPoint origin) -> void {
        const UIViewPresentationState shown = presentationState(view);
        const CALayer& layer = view.shownLayer();
        if (view.isHidden() || layer.isHidden || shown.alpha * shownOpacity(layer) < 1 ||
            !shown.transform.isIdentity() || layer.mask)
            return;
        const CGRect b = shown.bounds;
        const double left = origin.x + shown.center.x - b.width() / 2;
        const double top = origin.y + shown.center.y - b.height() / 2;
        const bool whole = left <= 0 && top <= 0 && left + b.width() >= screen.width &&
                           top + b.height() >= screen.height && shown.cornerRadius <= 0;
        // Covers are looked for in views that fill the screen themselves: a frame looks at few views.
        if (!whole) return;
        if (shown.backgroundColor && shown.backgroundColor->alpha >= 1) cover = &view;
        for (const auto& sub : view.subviews()) self(self, *sub, CGPoint{left - b.minX(), top - b.minY()});
    };
    for (auto* window : windows)
        if (window) visit(visit, *window, CGPoint{0, 0});
    return cover;
}

void ViewPainter::paintFrom(const UIView& cover) {
    cover_ = &cover;
    coverChain_.clear();
    for (const UIView* v = cover.superviewPointer(); v; v = v->superviewPointer()) coverChain_.push_back(v);
}

void ViewPainter::paintViewContents(const UIView& view) { paintViewBody(view, presentationState(view)); }

void ViewPainter::paintViewBody(const UIView& view, const UIViewPresentationState& shown) {
    UITraitCollectionScope traits(view.traitCollection());
    paintMasked(view.shownLayer(), &view, shown);
}

}  // namespace Render
