#include "platform/uikit/CGContext.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/detail/CGContextAccess.hpp"
#include "platform/uikit/detail/CairoImage.hpp"

namespace UIKit {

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

void addPath(cairo_t* cr, const UIBezierPath& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.op) {
            case UIBezierPath::Op::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case UIBezierPath::Op::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case UIBezierPath::Op::curve:
                cairo_curve_to(cr, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y, e.points[0].x, e.points[0].y);
                break;
            case UIBezierPath::Op::close: cairo_close_path(cr); break;
        }
    }
}
}  // namespace

namespace detail {
std::unique_ptr<CGContext> CGContextAccess::wrap(cairo_t* cr, double scale) {
    auto impl = std::make_unique<CGContext::Impl>();
    impl->cr = cr;
    impl->scale = scale;
    return std::make_unique<CGContext>(std::move(impl));
}
cairo_t* CGContextAccess::cairo(CGContext& c) { return c.impl_->cr; }
double CGContextAccess::scale(const CGContext& c) { return c.impl_->scale; }
}  // namespace detail

CGContext::CGContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CGContext::CGContext(CGSize size, CGFloat scale) : impl_(std::make_unique<Impl>()) {
    impl_->scale = scale > 0 ? scale : 1;
    const int w = std::max(1, static_cast<int>(std::lround(size.width * impl_->scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * impl_->scale)));
    impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    impl_->cr = cairo_create(impl_->surface);
    impl_->ownsContext = true;
    cairo_scale(impl_->cr, impl_->scale, impl_->scale);
}

CGContext::~CGContext() = default;

void CGContext::saveGState() { cairo_save(impl_->cr); }
void CGContext::restoreGState() { cairo_restore(impl_->cr); }
void CGContext::translateBy(CGFloat x, CGFloat y) { cairo_translate(impl_->cr, x, y); }
void CGContext::scaleBy(CGFloat sx, CGFloat sy) { cairo_scale(impl_->cr, sx, sy); }
void CGContext::concatenate(const CGAffineTransform& t) {
    cairo_matrix_t m;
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
    addPath(impl_->cr, path);
    setSource(impl_->cr, impl_->fill);
    cairo_fill(impl_->cr);
}

void CGContext::strokePath(const UIBezierPath& path) {
    addPath(impl_->cr, path);
    setSource(impl_->cr, impl_->stroke);
    cairo_set_line_width(impl_->cr, impl_->lineWidth);
    cairo_stroke(impl_->cr);
}

void CGContext::clip(const CGRect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(impl_->cr);
}

void CGContext::clipToPath(const UIBezierPath& path) {
    addPath(impl_->cr, path);
    cairo_clip(impl_->cr);
}

void CGContext::drawImage(const UIImage& image, const CGRect& rect, const CGColor* tint) {
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_surface_t* s = detail::surfaceForImage(image);
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    if (tint) {
        setSource(cr, *tint);
        cairo_mask_surface(cr, s, 0, 0);
    } else {
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

std::shared_ptr<const UIImage> CGContext::makeImage() const {
    if (!impl_->surface) return nullptr;
    cairo_surface_flush(impl_->surface);
    const int w = cairo_image_surface_get_width(impl_->surface), h = cairo_image_surface_get_height(impl_->surface);
    const int stride = cairo_image_surface_get_stride(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&pixels[static_cast<std::size_t>(y) * w], data + y * stride, w * 4);
    return std::make_shared<UIImage>(w, h, impl_->scale, std::move(pixels));
}

}  // namespace UIKit
