#include "platform/render/FrameDamage.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/render/LayerShown.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIPortalView.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/detail/ContentHash.hpp"

namespace Render {

using namespace UIKit;
using Hash = UIKit::detail::ContentHash;
using Box = FrameDamage::Box;

long long DamageRegion::area() const {
    long long sum = 0;
    for (const auto& r : rects) sum += static_cast<long long>(r.width) * r.height;
    return sum;
}

void DamageRegion::shift(std::uint32_t* pixels, int width, int height) const {
    for (const auto& s : shifts) {
        const int x0 = std::max(0, s.area.x), y0 = std::max(0, s.area.y);
        const int x1 = std::min(width, s.area.x + s.area.width), y1 = std::min(height, s.area.y + s.area.height);
        const int w = x1 - x0 - std::abs(s.dx), h = y1 - y0 - std::abs(s.dy);
        if (w <= 0 || h <= 0) continue;
        const int fromX = x0 + std::max(0, -s.dx), toX = x0 + std::max(0, s.dx);
        const int fromY = y0 + std::max(0, -s.dy), toY = y0 + std::max(0, s.dy);
        const auto row = [&](int r) {
            std::memmove(pixels + static_cast<std::size_t>(toY + r) * width + toX,
                         pixels + static_cast<std::size_t>(fromY + r) * width + fromX,
                         static_cast<std::size_t>(w) * sizeof(std::uint32_t));
        };
        // Rows moving down are copied from the bottom up, so none is read after it was written.
        if (s.dy > 0)
            for (int r = h - 1; r >= 0; --r) row(r);
        else
            for (int r = 0; r < h; ++r) row(r);
    }
}

namespace {

// Room around a view's bounds for ink its own drawing leaves outside them: anti-aliased edges,
// hairlines moved onto whole pixels, glyphs that reach past their line.
constexpr double kInkMargin = 3;

Box intersect(const Box& a, const Box& b) {
    Box r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.isEmpty() ? Box{} : r;
}

Box unite(const Box& a, const Box& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Box moved(const Box& b, int dx, int dy) {
    return b.isEmpty() ? b : Box{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
}

bool contains(const Box& outer, const Box& b) {
    return b.x0 >= outer.x0 && b.y0 >= outer.y0 && b.x1 <= outer.x1 && b.y1 <= outer.y1;
}

// The pixels whose cover by a rectangle changed when its edges moved from `a` to `b` (device pixels,
// not rounded): the rows each moved top or bottom edge crossed, across both, then the columns each
// moved side crossed, between those rows. The strips do not overlap, so none joins another into a
// box of both.
std::vector<Box> edgeStrips(const FrameDamage::Edges& a, const FrameDamage::Edges& b) {
    const auto lo = [](double p, double q) { return static_cast<int>(std::floor(std::min(p, q))); };
    const auto hi = [](double p, double q) { return static_cast<int>(std::ceil(std::max(p, q))); };
    const int x0 = lo(a.x0, b.x0), x1 = hi(a.x1, b.x1);
    int y0 = lo(a.y0, b.y0), y1 = hi(a.y1, b.y1);
    std::vector<Box> strips;
    const auto add = [&](const Box& s) {
        if (!s.isEmpty()) strips.push_back(s);
    };
    if (a.y0 != b.y0) {
        add({x0, y0, x1, hi(a.y0, b.y0)});
        y0 = hi(a.y0, b.y0);
    }
    if (a.y1 != b.y1) {
        add({x0, lo(a.y1, b.y1), x1, y1});
        y1 = lo(a.y1, b.y1);
    }
    if (a.x0 != b.x0) add({x0, y0, hi(a.x0, b.x0), y1});
    if (a.x1 != b.x1) add({lo(a.x1, b.x1), y0, x1, y1});
    return strips;
}

bool whole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

long long area(const Box& b) { return b.isEmpty() ? 0 : static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); }

// A rectangle in user space as the whole device pixels it touches.
Box deviceBox(const cairo_matrix_t& m, const CGRect& r) {
    if (r.isNull() || r.isEmpty()) return {};
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    const double x0 = std::floor(*std::min_element(xs, xs + 4)), x1 = std::ceil(*std::max_element(xs, xs + 4));
    const double y0 = std::floor(*std::min_element(ys, ys + 4)), y1 = std::ceil(*std::max_element(ys, ys + 4));
    constexpr double limit = 1 << 28;
    if (!(x0 < x1 && y0 < y1) || x0 < -limit || y0 < -limit || x1 > limit || y1 > limit) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

// A rectangle in user space on the device, not rounded.
FrameDamage::Edges deviceEdges(const cairo_matrix_t& m, const CGRect& r) {
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
            *std::max_element(ys, ys + 4)};
}

// Device pixels back in user space, as the bounding box cairo gives for a clip's extents.
CGRect userRect(const cairo_matrix_t& m, const Box& b) {
    cairo_matrix_t inverse = m;
    if (b.isEmpty() || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return CGRect::zero();
    double xs[4] = {double(b.x0), double(b.x1), double(b.x0), double(b.x1)};
    double ys[4] = {double(b.y0), double(b.y0), double(b.y1), double(b.y1)};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&inverse, &xs[i], &ys[i]);
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The matrix a painter draws a layer or view body with: centred on `center`, turned by the
// transform, with the bounds' origin at their corner.
cairo_matrix_t placed(const cairo_matrix_t& parent, CGPoint center, const CGAffineTransform& t, const CGRect& b) {
    cairo_matrix_t m = parent;
    cairo_matrix_translate(&m, center.x, center.y);
    cairo_matrix_t own;
    cairo_matrix_init(&own, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_multiply(&m, &own, &m);
    cairo_matrix_translate(&m, -(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
    return m;
}

void addMatrix(Hash& h, const cairo_matrix_t& m) { h.add(m.xx).add(m.yx).add(m.xy).add(m.yy).add(m.x0).add(m.y0); }

void addPath(Hash& h, const UIBezierPath& path) {
    h.add(path.elements().size());
    for (const auto& e : path.elements()) {
        h.add(e.op);
        for (const auto& p : e.points) h.add(p.x).add(p.y);
    }
}

// A view's own size is kept apart: a view that only grew draws only what grew.
void addShown(Hash& h, const UIViewPresentationState& s, bool sized = true) {
    h.add(s.bounds.origin.x).add(s.bounds.origin.y);
    if (sized) h.add(s.bounds.size.width).add(s.bounds.size.height);
    h.add(s.backgroundColor.has_value());
    if (s.backgroundColor) h.add(*s.backgroundColor);
    h.add(s.cornerRadius).add(s.borderWidth).add(s.borderColor).add(s.shadowOpacity);
}

// The shadow's reach in the layer's coordinates, as the painter blurs it; null without a shadow.
CGRect shadowInk(const CALayer& layer, const UIViewPresentationState& shown) {
    if (shown.shadowOpacity <= 0 || !layer.shadowColor) return CGRect::null();
    const CGRect shape = layer.shadowPath ? layer.shadowPath->bounds() : shown.bounds;
    const double margin = std::max(0.0, static_cast<double>(layer.shadowRadius)) * 2 + 2;
    return shape.insetBy(-margin, -margin).offsetBy(layer.shadowOffset.width, layer.shadowOffset.height);
}

bool animates(const CALayer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (animates(*sub)) return true;
    return layer.mask && layer.mask.get() != &layer && animates(*layer.mask);
}

CGRect unionRect(const CGRect& a, const CGRect& b) {
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return a.unionWith(b);
}

// What a gradient or shape layer draws of its own kind.
void addKindBody(Hash& h, const CALayer& layer) {
    if (const auto* g = dynamic_cast<const CAGradientLayer*>(&layer)) {
        h.add(g->type).add(g->startPoint.x).add(g->startPoint.y).add(g->endPoint.x).add(g->endPoint.y);
        for (const auto& c : g->colors) h.add(c);
        for (const double stop : g->presentationLocations()) h.add(stop);
    }
    if (const auto* s = dynamic_cast<const CAShapeLayer*>(&layer)) {
        h.add(s->path.has_value()).add(s->fillColor.has_value()).add(s->strokeColor.has_value());
        if (s->path) addPath(h, *s->path);
        if (s->fillColor) h.add(*s->fillColor);
        if (s->strokeColor) h.add(*s->strokeColor);
        h.add(s->fillRule).add(s->lineWidth).add(s->lineCap);
        for (const CGFloat dash : s->lineDashPattern) h.add(dash);
    }
}

// What a layer shows apart from its view's drawing and subviews, hashed into h, and where it can
// leave ink in its own coordinates.
CGRect addLayerBody(Hash& h, const CALayer& layer, const UIViewPresentationState& shown, bool sized = true);

// A sublayer (or a mask) as paintLayer draws it: hashed, with its ink in the superlayer's coordinates.
CGRect addLayer(Hash& h, const CALayer& layer) {
    const double opacity = shownOpacity(layer);
    h.add(layer.isHidden).add(opacity);
    if (layer.isHidden || opacity <= 0) return CGRect::null();
    const CGRect f = layer.frame();
    const UIViewPresentationState shown = layerState(layer);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    const CGRect centred{0, 0, shown.bounds.width(), shown.bounds.height()};
    const cairo_matrix_t m = placed(identity, {f.minX() + f.width() / 2, f.minY() + f.height() / 2},
                                    layer.affineTransform, centred);
    addMatrix(h, m);
    const CGRect ink = addLayerBody(h, layer, shown);
    if (ink.isNull()) return ink;
    double xs[4] = {ink.minX(), ink.maxX(), ink.minX(), ink.maxX()};
    double ys[4] = {ink.minY(), ink.minY(), ink.maxY(), ink.maxY()};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    return {x0, y0, x1 - x0, y1 - y0};
}

CGRect addLayerBody(Hash& h, const CALayer& layer, const UIViewPresentationState& shown, bool sized) {
    addShown(h, shown, sized);
    h.add(layer.cornerCurve).add(layer.maskedCorners).add(layer.masksToBounds);
    h.add(layer.shadowColor.has_value());
    if (layer.shadowColor) h.add(*layer.shadowColor);
    h.add(layer.shadowRadius).add(layer.shadowOffset.width).add(layer.shadowOffset.height);
    h.add(layer.shadowPath.has_value());
    if (layer.shadowPath) addPath(h, *layer.shadowPath);
    h.add(static_cast<const void*>(layer.contents.get()));
    if (layer.contents) h.add(layer.contents->pixelWidth()).add(layer.contents->pixelHeight());
    CGRect ink = shown.bounds;
    addKindBody(h, layer);
    if (const auto* s = dynamic_cast<const CAShapeLayer*>(&layer)) {
        if (s->path && !layer.masksToBounds) {
            CGRect path = s->path->bounds();
            // Room for cairo's miter joins (limit 10) and square caps.
            if (s->strokeColor && s->lineWidth > 0) path = path.insetBy(-5 * s->lineWidth - 1, -5 * s->lineWidth - 1);
            ink = unionRect(ink, path);
        }
    }
    h.add(layer.sublayers().size());
    for (const auto& sub : layer.sublayers()) {
        const CGRect subInk = addLayer(h, *sub);
        if (!layer.masksToBounds) ink = unionRect(ink, subInk);
    }
    h.add(layer.mask != nullptr);
    if (layer.mask && layer.mask.get() != &layer) addLayer(h, *layer.mask);
    return unionRect(ink, shadowInk(layer, shown));
}

// What a view's layer shows that can change without the view being told: its sublayers and mask, and
// what a gradient or shape layer of its own draws, all set on layers held elsewhere.
std::uint64_t untoldHash(const CALayer& layer) {
    Hash h;
    addKindBody(h, layer);
    h.add(layer.sublayers().size());
    for (const auto& sub : layer.sublayers()) addLayer(h, *sub);
    h.add(layer.mask != nullptr);
    if (layer.mask && layer.mask.get() != &layer) addLayer(h, *layer.mask);
    return h.value();
}

}  // namespace

struct FrameDamage::Placed {
    cairo_matrix_t matrix;  // the view's superview coordinates to device pixels
    Box clip;               // what the superviews' clipping leaves of the screen
    std::uint64_t context;  // what the superviews add to everything drawn in them
    UITraitCollection traits;
    double opacity = 1;
    int cx = 0, cy = 0;  // how far a shifted area above moved its pixels since the last measure
    double ox = 0, oy = 0;  // the scroll views' offsets above, in pixels

    Placed() = default;
    explicit Placed(const Given& g)
        : clip(g.clip), context(g.context), traits(g.traits), opacity(g.opacity), ox(g.ox), oy(g.oy) {
        cairo_matrix_init(&matrix, g.matrix[0], g.matrix[1], g.matrix[2], g.matrix[3], g.matrix[4],
                          g.matrix[5]);
    }
    Given given() const {
        const double m[6] = {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
        Given g{{}, clip, context, traits, opacity, ox, oy};
        std::copy(m, m + 6, g.matrix);
        return g;
    }
};

void FrameDamage::damage(const Box& box) {
    if (!box.isEmpty()) damaged_.push_back(box);
}

void FrameDamage::walk(const UIView& view, const Placed& parent, std::size_t index, Box& parentSubtree,
                       bool force) {
    force = force || forceRest_;
    const auto known = entries_.find(&view);
    if (!force && known != entries_.end() && !view.shownChanged()) {
        Entry& e = known->second;
        // Nothing in it changed: it stands as measured.
        if (!view.shownChangedBelow()) {
            parentSubtree = unite(parentSubtree, e.subtree);
            return;
        }
        // Something below it changed; it and what it gives its subviews did not.
        ++visited_;
        view.clearShownChanges();
        Box subtree = e.box;
        const Placed inside(e.inside);
        const auto& subviews = view.subviews();
        for (std::size_t i = 0; i < subviews.size(); ++i) walk(*subviews[i], inside, i, subtree, false);
        parentSubtree = unite(parentSubtree, subtree);
        e.subtreeBefore = e.subtree;
        e.subtree = subtree;
        e.pass = pass_;
        return;
    }
    ++visited_;
    view.clearShownChanges();
    const CALayer& layer = view.shownLayer();
    const bool hidden = view.isHidden() || layer.isHidden;
    const UIViewPresentationState shown = hidden ? UIViewPresentationState{} : presentationState(view);
    const double alpha = shown.alpha * shownOpacity(layer);
    if (hidden || alpha <= 0) {
        // What it drew goes, and what was below it with it; it stays known as drawing nothing.
        auto [it, added] = entries_.try_emplace(&view);
        Entry& e = it->second;
        if (!added && !e.blank) {
            damageBefore(e.box);
            for (const auto* sub : e.subviews) gone_.push_back(sub);
        }
        e = Entry{};
        e.blank = true;
        e.pass = pass_;
        return;
    }
    if (dynamic_cast<const UIPortalView*>(&view)) unsure_ = true;
    // A scroll view's offset stays out of the fingerprints: what it holds, scrolled by whole pixels,
    // is the pixels of the last frame moved.
    const bool scrolls = layer.masksToBounds && dynamic_cast<const UIScrollView*>(&view);
    UIViewPresentationState still = shown;
    if (scrolls) still.bounds.origin = {0, 0};

    Placed inside;
    inside.matrix = placed(parent.matrix, shown.center, shown.transform, shown.bounds);
    inside.traits = view.superviewPointer() ? view.traitCollectionUnder(parent.traits) : view.traitCollection();
    inside.opacity = parent.opacity * alpha;
    inside.cx = parent.cx;
    inside.cy = parent.cy;
    // The offset in pixels the scroll view's own bounds give what it holds.
    const auto& m = inside.matrix;
    const double ox = -(m.xx * shown.bounds.origin.x + m.xy * shown.bounds.origin.y);
    const double oy = -(m.yx * shown.bounds.origin.x + m.yy * shown.bounds.origin.y);
    inside.ox = parent.ox + (scrolls ? ox : 0);
    inside.oy = parent.oy + (scrolls ? oy : 0);
    // Placed as if no scroll view above had scrolled.
    cairo_matrix_t stillMatrix = placed(parent.matrix, shown.center, shown.transform, still.bounds);
    stillMatrix.x0 -= parent.ox;
    stillMatrix.y0 -= parent.oy;
    const auto& t = inside.traits;
    Hash context(parent.context);
    // Subviews are drawn in their order, which damageReordered() watches; windows in theirs.
    if (!view.superviewPointer()) context.add(index);
    context.add(alpha);
    addMatrix(context, stillMatrix);
    context.add(t.userInterfaceStyle).add(t.preferredContentSizeCategory).add(t.userInterfaceIdiom).add(t.displayScale);

    Hash own(context.value());
    CGRect ink;
    if (scrolls) {
        Hash unused;
        ink = addLayerBody(unused, layer, shown);
        addLayerBody(own, layer, still, false);
    } else {
        ink = addLayerBody(own, layer, shown, false);
    }
    own.add(view.contentMode());
    const std::uint64_t fingerprint = own.value();
    const std::uint64_t content = view.contentVersion();
    if (!ink.isNull()) ink = ink.insetBy(-kInkMargin, -kInkMargin);
    const Box raw = deviceBox(inside.matrix, ink);
    const Box box = intersect(raw, parent.clip);

    // What the view's clipping and mask do to what is drawn in it.
    inside.clip = parent.clip;
    if (layer.masksToBounds) {
        inside.clip = intersect(parent.clip, deviceBox(inside.matrix, shown.bounds));
        // Its size stays out: a subview the clip cuts differently has another box.
        const CGRect& b = still.bounds;
        context.add(b.origin.x).add(b.origin.y);
        context.add(shown.cornerRadius).add(layer.cornerCurve).add(layer.maskedCorners);
    }
    if (layer.mask && layer.mask.get() != &layer) {
        Hash mask(context.value());
        addLayer(mask, *layer.mask);
        context = Hash(mask.value());
    }
    inside.context = context.value();

    // Drawn over an area whose pixels moved: drawn again where it is, and where its ink went. A view
    // that draws nothing itself (a container over the screen) leaves that to its subviews.
    const bool drawsItself = view.ownDrawing() != UIView::OwnDrawing::none ||
                             (shown.backgroundColor && shown.backgroundColor->alpha > 0) ||
                             (shown.borderWidth > 0 && shown.borderColor.alpha > 0) ||
                             (shown.shadowOpacity > 0 && layer.shadowColor) || layer.contents ||
                             !layer.sublayers().empty() || dynamic_cast<const CAGradientLayer*>(&layer) ||
                             dynamic_cast<const CAShapeLayer*>(&layer) || dynamic_cast<const UIPortalView*>(&view);
    for (const auto& shift : shifts_)
        if (drawsItself && shift.closed && !intersect(box, shift.area).isEmpty()) {
            damage(intersect(box, shift.area));
            damageBefore(box);
        }

    auto [it, emplaced] = entries_.try_emplace(&view);
    Entry& e = it->second;
    const bool added = emplaced || e.blank;
    e.blank = false;
    const bool carried = parent.cx != 0 || parent.cy != 0;
    const CGSize size = shown.bounds.size;
    const Edges edges = deviceEdges(inside.matrix, shown.bounds);
    // The last frame's places where its pixels are now.
    const Box wasRaw = moved(e.raw, parent.cx, parent.cy);
    const Edges wasEdges{e.edges.x0 + parent.cx, e.edges.y0 + parent.cy, e.edges.x1 + parent.cx, e.edges.y1 + parent.cy};
    bool changed = added || e.fingerprint != fingerprint;
    if (!changed) changed = carried ? wasRaw != raw : e.box != box;
    const bool scrolled = !added && scrolls && (ox != e.ox || oy != e.oy);
    // Only its size changed, its corner in place: what it draws stays where it was.
    const bool resized = changed && !added && e.fingerprint == fingerprint && e.size != size && !scrolled &&
                         e.clip == parent.clip && m.xy == 0 && m.yx == 0 && view.ownDrawing() != UIView::OwnDrawing::followsSize &&
                         shown.cornerRadius <= 0 && shown.borderWidth <= 0 &&
                         (shown.shadowOpacity <= 0 || !layer.shadowColor) && !layer.contents && !layer.mask &&
                         !dynamic_cast<const CAGradientLayer*>(&layer) && !dynamic_cast<const CAShapeLayer*>(&layer) &&
                         (layer.sublayers().empty() || !layer.masksToBounds);
    // What changed in what it draws, when the view told where.
    std::optional<std::vector<CGRect>> parts;
    if (!added && e.content != content) parts = view.displayChangeSince(e.content);
    // A view that only grew draws again what it told changed; all of it when it did not tell.
    if (resized && (parts || e.content == content)) changed = false;
    std::size_t shiftIndex = shifts_.size();
    if (scrolled && !changed && !carried && !whole_ && e.clip == parent.clip) {
        const double dx = ox - e.ox, dy = oy - e.oy;
        const CGRect& b = shown.bounds;
        const double left = m.x0 + m.xx * b.minX() + m.xy * b.minY(), top = m.y0 + m.yx * b.minX() + m.yy * b.minY();
        const double right = left + m.xx * b.width(), bottom = top + m.yy * b.height();
        const Box& area = inside.clip;
        // Only an opaque, unclipped-by-curves, pixel-aligned area moved by whole pixels looks the
        // same moved as drawn again.
        const bool opaque = inside.opacity >= 1 && shown.backgroundColor && shown.backgroundColor->alpha >= 1 &&
                            shown.cornerRadius <= 0 && shown.borderWidth <= 0 && !layer.mask;
        if (opaque && m.xy == 0 && m.yx == 0 && whole(dx) && whole(dy) && whole(left) && whole(top) &&
            whole(right) && whole(bottom) && std::abs(dx) < area.x1 - area.x0 && std::abs(dy) < area.y1 - area.y0) {
            const int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
            shifts_.push_back({area, ix, iy, false});
            inside.cx = ix;
            inside.cy = iy;
            // What comes into view.
            if (iy > 0) damage({area.x0, area.y0, area.x1, area.y0 + iy});
            if (iy < 0) damage({area.x0, area.y1 + iy, area.x1, area.y1});
            if (ix > 0) damage({area.x0, area.y0, area.x0 + ix, area.y1});
            if (ix < 0) damage({area.x1 + ix, area.y0, area.x1, area.y1});
        }
    }
    if (added) {
        damage(box);
    } else if (changed || (scrolled && shiftIndex == shifts_.size())) {
        damageBefore(e.box);
        damage(box);
    } else {
        // Both its places: what was drawn below its new bottom goes.
        const Box reach = unite(intersect(wasRaw, parent.clip), box);
        // Without a background or a clip, a view's size shows nowhere: its subviews tell where they
        // changed.
        const bool fills = (shown.backgroundColor && shown.backgroundColor->alpha > 0) || layer.masksToBounds;
        if (e.size != size && fills) {
            // Its background and clip where it grew or shrank, with the rows and columns its edges
            // shaded in part.
            for (const Box& strip : edgeStrips(wasEdges, edges)) damage(intersect(strip, reach));
        }
        // A change the view placed within its bounds redraws that part alone.
        if (e.content != content) {
            if (parts)
                for (const CGRect& part : *parts)
                    damage(intersect(reach, deviceBox(inside.matrix, part.insetBy(-kInkMargin, -kInkMargin))));
            else
                damage(box);
        }
    }
    e.fingerprint = fingerprint;
    e.content = content;
    e.size = size;
    e.edges = edges;
    e.ox = ox;
    e.oy = oy;

    // The painter asks with what its clip leaves of the bounds.
    const_cast<UIView&>(view).prepareContent(userRect(inside.matrix, inside.clip));

    // Its drawing comes from what it is not told of: compared in every measure.
    const bool always = !layer.sublayers().empty() || layer.mask ||
                        dynamic_cast<const CAGradientLayer*>(&layer) ||
                        dynamic_cast<const CAShapeLayer*>(&layer) || dynamic_cast<const UIPortalView*>(&view);
    if ((!e.watch || (always && !e.watchedAlways)) &&
        (always || view.contentVersion() != view.UIView::contentVersion())) {
        // A new record; one kept from before goes with its number.
        e.watch = ++watches_;
        e.watchedAlways = always;
        watched_.push_back({view.weak_from_this(), &view, e.watch, always});
    }
    if (e.watchedAlways) e.untold = untoldHash(layer);
    if (animates(layer)) animating_ = true;

    // Below a view that moved or changed what it gives them, every view is measured again.
    Given given = inside.given();
    const bool below = added || inside.cx != 0 || inside.cy != 0 || !(given == e.inside);
    e.inside = std::move(given);
    Box subtree = box;
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) walk(*subviews[i], inside, i, subtree, force || below);
    parentSubtree = unite(parentSubtree, subtree);
    if (shiftIndex < shifts_.size()) {
        shifts_[shiftIndex].closed = true;
        // Views drawn after it over the moved pixels are looked at, marked or not.
        forceRest_ = true;
    }

    if (!added) damageReordered(e.subviews, subviews);
    if (!added && (e.subviews.size() != subviews.size() ||
                   !std::equal(e.subviews.begin(), e.subviews.end(), subviews.begin(),
                               [](const UIView* a, const auto& b) { return a == b.get(); }))) {
        scratch_.clear();
        for (const auto& sub : subviews) scratch_.push_back(sub.get());
        std::sort(scratch_.begin(), scratch_.end());
        for (const auto* sub : e.subviews)
            if (!std::binary_search(scratch_.begin(), scratch_.end(), sub)) gone_.push_back(sub);
    }
    e.subviews.resize(subviews.size());
    for (std::size_t i = 0; i < subviews.size(); ++i) e.subviews[i] = subviews[i].get();
    e.box = box;
    e.raw = raw;
    e.clip = parent.clip;
    e.subtreeBefore = added ? Box{} : e.subtree;
    e.subtree = subtree;
    e.pass = pass_;
}

// Of the subviews that were there before and are there now, those that changed places: all but the
// longest run that kept its order. Each pair that changed order has one of them, drawn again where it
// was and where it is. Views that come or go are damaged on their own.
void FrameDamage::damageReordered(const std::vector<const UIView*>& before,
                                  const std::vector<std::shared_ptr<UIView>>& now) {
    if (before.size() == now.size() &&
        std::equal(before.begin(), before.end(), now.begin(), [](const UIView* a, const auto& b) { return a == b.get(); }))
        return;
    std::unordered_map<const UIView*, std::size_t> earlier;
    for (std::size_t i = 0; i < before.size(); ++i) earlier.emplace(before[i], i);
    std::vector<const UIView*> stayed;
    std::vector<std::size_t> places;
    for (const auto& view : now)
        if (const auto it = earlier.find(view.get()); it != earlier.end()) {
            stayed.push_back(view.get());
            places.push_back(it->second);
        }
    // The longest increasing run of earlier places (patience sorting, with links back).
    std::vector<std::size_t> tails, links(places.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), places[i],
                                         [&](std::size_t t, std::size_t place) { return places[t] < place; });
        if (at != tails.begin()) links[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<bool> kept(places.size(), false);
    for (std::size_t i = tails.empty() ? places.size() : tails.back(); i < places.size(); i = links[i]) kept[i] = true;
    for (std::size_t i = 0; i < stayed.size(); ++i) {
        if (kept[i]) continue;
        const auto it = entries_.find(stayed[i]);
        if (it == entries_.end()) continue;
        // One this measure left alone is where it was.
        damageBefore(it->second.pass == pass_ ? it->second.subtreeBefore : it->second.subtree);
        damage(it->second.subtree);
    }
}

namespace {

// Few rectangles, each a fair fit: pairs whose join covers no more than the two apart are joined
// (overlapping ones can stay apart: a thin one across two wide ones would join them into the whole
// screen), and then pairs whose join wastes the least until there are few enough.
std::vector<Box> merged(std::vector<Box> boxes) {
    constexpr std::size_t kMany = 48, kFew = 12;
    std::erase_if(boxes, [](const Box& b) { return b.isEmpty(); });
    // The views of a bar drawn again over moved pixels lie in the bar's own box.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return area(a) > area(b); });
    std::vector<Box> kept;
    for (const Box& b : boxes)
        if (std::none_of(kept.begin(), kept.end(), [&](const Box& k) { return contains(k, b); })) kept.push_back(b);
    boxes = std::move(kept);
    if (boxes.size() > kMany) {
        Box all;
        for (const auto& b : boxes) all = unite(all, b);
        return {all};
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                const Box u = unite(boxes[i], boxes[j]);
                if (area(u) <= area(boxes[i]) + area(boxes[j])) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
    }
    while (boxes.size() > kFew) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const long long waste = area(unite(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        boxes[bi] = unite(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    return boxes;
}

}  // namespace

DamageRegion FrameDamage::measure(const std::vector<UIWindow*>& windows, double scale, int width, int height) {
    if (scale != scale_ || width != width_ || height != height_) whole_ = true;
    scale_ = scale;
    width_ = width;
    height_ = height;
    ++pass_;
    damaged_.clear();
    damagedBefore_.clear();
    shifts_.clear();
    unsure_ = false;
    visited_ = 0;
    forceRest_ = false;
    gone_.clear();
    // Views whose drawing changes untold are marked when it may have.
    std::erase_if(watched_, [&](const Watched& w) {
        const auto view = w.view.lock();
        const auto it = entries_.find(w.key);
        if (!view || it == entries_.end() || it->second.blank || it->second.watch != w.id) {
            if (it != entries_.end() && it->second.watch == w.id) it->second.watch = 0;
            return true;
        }
        // A portal shows what another view shows; the others are looked at again when what they
        // are not told of differs.
        const bool untoldChanged = w.always && (dynamic_cast<const UIPortalView*>(view.get()) ||
                                                untoldHash(view->shownLayer()) != it->second.untold);
        if (untoldChanged || view->contentVersion() != it->second.content) view->noteShownChange();
        return false;
    });
    // While anything animates, what shows changes with the time alone: every view is measured, and
    // once more after the last animation ends.
    const bool presenting = runningPresentationCount() > 0;
    bool force =
        whole_ || animating_ || presenting || presenting_ || CALayer::animationsAdded() != animationsAdded_;
    presenting_ = presenting;
    animationsAdded_ = CALayer::animationsAdded();
    animating_ = false;
    shownWindows_.clear();
    for (auto* window : windows)
        if (window && !window->isHidden()) shownWindows_.push_back(window);
    if (shownWindows_ != windows_) {
        force = true;
        for (const auto* window : windows_)
            if (std::find(shownWindows_.begin(), shownWindows_.end(), window) == shownWindows_.end())
                gone_.push_back(window);
        windows_ = shownWindows_;
    }
    Placed screen;
    cairo_matrix_init_scale(&screen.matrix, scale, scale);
    screen.clip = {0, 0, width, height};
    screen.context = 0;
    Box all;
    std::size_t index = 0;
    // A window is measured every time: its traits and place come from the screen.
    for (auto* window : shownWindows_) window->noteShownChange();
    layoutStale_ = false;
    for (auto* window : shownWindows_) {
        window->layoutIfNeeded();
        const std::uint64_t laidOut = UIView::shownChangeCount();
        const std::uint64_t inputs = LayoutEngine::inputGeneration();
        const int generation = LayoutEngine::generation();
        walk(*window, screen, index++, all, force);
        // What the measure made or changed (a long grid's part come into view) is laid out before it is
        // drawn.
        if (laidOut != UIView::shownChangeCount() || inputs != LayoutEngine::inputGeneration() ||
            generation != LayoutEngine::generation())
            layoutStale_ = true;
    }
    dropGone();
    // Ink of the last frame inside a shifted area moved with its pixels.
    for (const auto& b : damagedBefore_) {
        const auto inArea = std::find_if(shifts_.begin(), shifts_.end(), [&](const Shift& s) { return contains(s.area, b); });
        if (inArea != shifts_.end()) {
            damage(intersect(moved(b, inArea->dx, inArea->dy), inArea->area));
            continue;
        }
        damage(b);
        for (const auto& s : shifts_) damage(intersect(moved(intersect(b, s.area), s.dx, s.dy), s.area));
    }
    for (const auto& s : shifts_) damage(intersect(moved(intersect(cover_, s.area), s.dx, s.dy), s.area));
    cover_ = {};
    const Box whole{0, 0, width, height};
    DamageRegion region;
    std::vector<Box> boxes;
    if (!whole_ && !unsure_) {
        for (auto& b : damaged_) b = intersect(b, whole);
        boxes = merged(std::move(damaged_));
        long long sum = 0;
        for (const auto& b : boxes) sum += area(b);
        // Most of the screen is drawn as fast whole.
        if (sum * 10 > area(whole) * 7) {
            boxes = {whole};
            region.whole = true;
        } else {
            for (const auto& s : shifts_)
                region.shifts.push_back({{s.area.x0, s.area.y0, s.area.x1 - s.area.x0, s.area.y1 - s.area.y0}, s.dx, s.dy});
        }
    } else {
        boxes = {whole};
        region.whole = true;
    }
    whole_ = false;
    for (const auto& b : boxes)
        if (!b.isEmpty()) region.rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    damaged_.clear();
    return region;
}

// The views that left or stopped being drawn, and everything that was below them, unless this measure
// found them elsewhere.
void FrameDamage::dropGone() {
    while (!gone_.empty()) {
        const UIView* view = gone_.back();
        gone_.pop_back();
        const auto it = entries_.find(view);
        if (it == entries_.end() || it->second.pass == pass_) continue;
        damageBefore(it->second.box);
        gone_.insert(gone_.end(), it->second.subviews.begin(), it->second.subviews.end());
        entries_.erase(it);
    }
}

bool FrameDamage::needsLayoutAgain(const UIWindow& window) const {
    return layoutStale_ || window.subtreeNeedsLayout();
}

bool FrameDamage::reaches(const UIView& view, const DamageRegion& region) const {
    if (region.whole) return true;
    const auto it = entries_.find(&view);
    if (it == entries_.end()) return true;
    const Box& s = it->second.subtree;
    for (const auto& r : region.rects)
        if (!intersect(s, {r.x, r.y, r.x + r.width, r.y + r.height}).isEmpty()) return true;
    return false;
}

}  // namespace Render
