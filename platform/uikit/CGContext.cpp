/*
 * Draws rectangles, paths and images through cairo, either into an image surface the context makes
 * for itself or onto a cairo_t borrowed from a backend. Colours and line width are kept beside the
 * cairo_t and handed over at the moment of drawing, while transform and clip live in cairo's own
 * state. Tinted images may take a second route, through a process-wide cache of scaled alpha
 * masks, when the transform puts them on whole device pixels.
 */
#include "platform/uikit/CGContext.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/detail/CGContextAccess.hpp"
#include "platform/uikit/detail/CairoImage.hpp"

namespace UIKit {

// Comes in two kinds: an offscreen context has a surface and owns cr, while a wrapped one has a
// null surface and borrows cr, which must then outlive its use here.
struct CGContext::Impl {
    cairo_surface_t* surface = nullptr;  // owned for offscreen contexts
    cairo_t* cr = nullptr;
    bool ownsContext = false;
    double scale = 1;
    CGColor fill{0, 0, 0, 1};
    CGColor stroke{0, 0, 0, 1};
    double lineWidth = 1;

    ~Impl() {
        if (ownsContext) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace {
void setSource(cairo_t* cr, const CGColor& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

bool whole(double v) { return v == std::floor(v); }

// Template icons come as large masks drawn small, and filtering one down costs more than the
// rest of a frame's icons. The filtered alpha is kept for the scale it is drawn at; it is only
// used where the icon lands on whole device pixels, so that it samples exactly where the filter
// would, and each picture stays as it was.
class ScaledMasks {
  public:
    static constexpr int kMargin = 2;  // the filter reaches a little past the image's edges

    // The image's alpha filtered at this scale, kMargin pixels inside a clear border.
    cairo_surface_t* mask(const UIImage& image, cairo_surface_t* source, double sx, double sy) {
        const auto& pixels = image.pixels();
        // The key is made from the pixels, not the image's address, so equal pictures held by
        // different UIImage objects share one mask. Hashing comes before the lock, so other
        // threads do not wait for it.
        const std::size_t hash = std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(pixels[0])));
        const std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e.width == image.pixelWidth() && e.height == image.pixelHeight() && e.sx == sx && e.sy == sy &&
                e.hash == hash)
                return e.surface;
        // An image 96 pixels wide at scale 0.5 gives 48 + 2 * 2 = 52 pixels. Rounding up keeps a
        // partly covered last column.
        const int w = static_cast<int>(std::ceil(image.pixelWidth() * sx)) + 2 * kMargin;
        const int h = static_cast<int>(std::ceil(image.pixelHeight() * sy)) + 2 * kMargin;
        // An A8 surface stores alpha alone, so painting the image into it drops the colours. It
        // starts out clear, which leaves the margin transparent.
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(out);
        cairo_translate(cr, kMargin, kMargin);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out);
        // At 64 entries the one added first makes room. A hit does not move its entry, so the
        // order is by age, not by use.
        if (entries_.size() >= kKept) {
            cairo_surface_destroy(entries_.front().surface);
            entries_.pop_front();
        }
        entries_.push_back({image.pixelWidth(), image.pixelHeight(), sx, sy, hash, out});
        return out;
    }

  private:
    static constexpr std::size_t kKept = 64;
    struct Entry {
        int width, height;
        double sx, sy;
        std::size_t hash;
        cairo_surface_t* surface;
    };
    std::mutex mutex_;
    std::deque<Entry> entries_;
};

ScaledMasks& scaledMasks() {
    static auto* masks = new ScaledMasks();  // kept to the end: icons draw until the process exits
    return *masks;
}

// The mask at whole device pixels, when the current transform allows it.
bool maskAtWholePixels(cairo_t* cr, const UIImage& image, cairo_surface_t* source) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* target = cairo_get_group_target(cr);
    double dsx = 0, dsy = 0, dox = 0, doy = 0;
    cairo_surface_get_device_scale(target, &dsx, &dsy);
    cairo_surface_get_device_offset(target, &dox, &doy);
    // Rotation, skew, mirroring or a scaled device would need the cached mask to be sampled again,
    // so the caller then masks with the full-size image.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || dsx != 1 || dsy != 1) return false;
    if (!whole(m.x0) || !whole(m.y0) || !whole(dox) || !whole(doy)) return false;
    cairo_surface_t* mask = scaledMasks().mask(image, source, m.xx, m.yy);
    // The mask is already scaled, so it is drawn without a transform; drawImage's save and restore
    // bring the old one back. With the image's origin at (10, 20) the mask goes to (8, 18), which
    // puts its margin outside the image.
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, mask, m.x0 - ScaledMasks::kMargin, m.y0 - ScaledMasks::kMargin);
    return true;
}

}  // namespace

namespace detail {
void addPath(cairo_t* cr, const UIBezierPath& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.op) {
            case UIBezierPath::Op::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case UIBezierPath::Op::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case UIBezierPath::Op::curve:
                // The element keeps its end point in points[0] and its control points in points[1]
                // and points[2], whereas cairo takes the end point last.
                cairo_curve_to(cr, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y, e.points[0].x, e.points[0].y);
                break;
            case UIBezierPath::Op::close: cairo_close_path(cr); break;
        }
    }
}

std::unique_ptr<CGContext> CGContextAccess::wrap(cairo_t* cr, double scale) {
    auto impl = std::make_unique<CGContext::Impl>();
    impl->cr = cr;
    impl->scale = scale;
    return std::make_unique<CGContext>(std::move(impl));
}
void CGContextAccess::reset(CGContext& c) {
    c.impl_->fill = {0, 0, 0, 1};
    c.impl_->stroke = {0, 0, 0, 1};
    c.impl_->lineWidth = 1;
}
cairo_t* CGContextAccess::cairo(CGContext& c) { return c.impl_->cr; }
double CGContextAccess::scale(const CGContext& c) { return c.impl_->scale; }
}  // namespace detail

CGContext::CGContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CGContext::CGContext(CGSize size, CGFloat scale) : impl_(std::make_unique<Impl>()) {
    // A zero or negative scale counts as 1, and each side has at least one pixel, so an empty size
    // still gets a surface. At scale 2, a width of 10.3 points becomes 20.6 and rounds to 21
    // pixels.
    impl_->scale = scale > 0 ? scale : 1;
    const int w = std::max(1, static_cast<int>(std::lround(size.width * impl_->scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * impl_->scale)));
    impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    impl_->cr = cairo_create(impl_->surface);
    impl_->ownsContext = true;
    cairo_scale(impl_->cr, impl_->scale, impl_->scale);
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
CGContext::~CGContext() = default;

void CGContext::saveGState() { cairo_save(impl_->cr); }
void CGContext::restoreGState() { cairo_restore(impl_->cr); }
void CGContext::translateBy(CGFloat x, CGFloat y) { cairo_translate(impl_->cr, x, y); }
void CGContext::scaleBy(CGFloat sx, CGFloat sy) { cairo_scale(impl_->cr, sx, sy); }
void CGContext::concatenate(const CGAffineTransform& t) {
    cairo_matrix_t m;
    // cairo_matrix_init takes its values in this same order. cairo_transform applies t before the
    // transform already set: after scaleBy(2, 2), a translation by 10 takes x = 1 to 11 and then
    // to 22.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}
void CGContext::setFillColor(const CGColor& color) { impl_->fill = color; }
void CGContext::setStrokeColor(const CGColor& color) { impl_->stroke = color; }
void CGContext::setLineWidth(CGFloat width) { impl_->lineWidth = width; }
void CGContext::setAlpha(CGFloat alpha) { impl_->fill.alpha *= alpha; impl_->stroke.alpha *= alpha; }

void CGContext::fill(const CGRect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    setSource(impl_->cr, impl_->fill);
    cairo_fill(impl_->cr);
}

void CGContext::fillPath(const UIBezierPath& path) {
    detail::addPath(impl_->cr, path);
    setSource(impl_->cr, impl_->fill);
    cairo_fill(impl_->cr);
}

void CGContext::strokePath(const UIBezierPath& path) {
    detail::addPath(impl_->cr, path);
    setSource(impl_->cr, impl_->stroke);
    cairo_set_line_width(impl_->cr, impl_->lineWidth);
    cairo_stroke(impl_->cr);
}

// The new clip is intersected with the one in force, so it can only narrow it. Restoring a state
// saved earlier widens it again.
void CGContext::clip(const CGRect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(impl_->cr);
}

void CGContext::clipToPath(const UIBezierPath& path) {
    detail::addPath(impl_->cr, path);
    cairo_clip(impl_->cr);
}

void CGContext::drawImage(const UIImage& image, const CGRect& rect, const CGColor* tint) {
    // Leaving here keeps the divisions below from dividing by a zero pixel size.
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_surface_t* s = detail::surfaceForImage(image);
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    if (tint) {
        // The tint is the source and the image's alpha the mask, so the image's own colours have
        // no effect.
        setSource(cr, *tint);
        if (!maskAtWholePixels(cr, image, s)) cairo_mask_surface(cr, s, 0, 0);
    } else {
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    // Releases the reference taken from surfaceForImage, so an early return added above would have
    // to release it too.
    cairo_surface_destroy(s);
}

std::shared_ptr<const UIImage> CGContext::makeImage() const {
    // A wrapped context has no surface of its own to read, so the result is null.
    if (!impl_->surface) return nullptr;
    cairo_surface_flush(impl_->surface);
    const int w = cairo_image_surface_get_width(impl_->surface), h = cairo_image_surface_get_height(impl_->surface);
    const int stride = cairo_image_surface_get_stride(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    // Rows are copied one at a time because cairo's stride may be more than w * 4 bytes, while the
    // vector is packed. The copy keeps the image independent of later drawing.
    for (int y = 0; y < h; ++y) std::memcpy(&pixels[static_cast<std::size_t>(y) * w], data + y * stride, w * 4);
    return std::make_shared<UIImage>(w, h, impl_->scale, std::move(pixels));
}

}  // namespace UIKit
