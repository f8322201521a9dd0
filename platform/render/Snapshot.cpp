/*
 * Paints views and windows through cairo into 32-bit pixels and hands them back as images, or
 * draws into a buffer the caller owns. Both window paths end in paintWindows, which paints the
 * whole screen or, given a damage and its region, only the changed rectangles. The scale is made
 * effective first, and the pixel size follows from it, so buffers made ahead, drawn into and
 * checked agree on their dimensions.
 */
#include "platform/render/Snapshot.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/render/FrameDamage.hpp"
#include "platform/render/FramePixels.hpp"
#include "platform/render/ViewPainter.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace Render {

using namespace UIKit;

namespace {

// Copies row by row because cairo may pad its rows, while the image's rows are exactly w * 4
// bytes. The flush comes first so that pending drawing is in the data. The surface stays the
// caller's to destroy.
std::shared_ptr<const UIImage> toImage(cairo_surface_t* s, CGFloat scale) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * w], data + y * stride, w * 4);
    return std::make_shared<UIImage>(w, h, scale, std::move(pixels));
}

// Zero or a negative scale means the main screen's. Applying it twice changes nothing, which lets
// ofWindows pass on a scale it has already resolved.
CGFloat effectiveScale(CGFloat scale) {
    return scale > 0 ? scale : UIScreen::main().scale();
}

// The screen's size in pixels at a scale already made effective.
struct ScreenPixels {
    int width, height;
};
// Rounds to the nearest pixel: 333.4 points at scale 3 make 1000.2, so 1000.
ScreenPixels screenPixels(CGFloat scale) {
    const CGSize size = UIScreen::main().size;
    return {static_cast<int>(std::lround(size.width * scale)),
            static_cast<int>(std::lround(size.height * scale))};
}

}  // namespace

std::shared_ptr<const UIImage> Snapshot::ofView(UIView& view, CGFloat scale,
                                                std::optional<CGColor> background) {
    scale = effectiveScale(scale);
    view.layoutIfNeeded();
    const CGRect b = view.bounds();
    // At least one pixel each way, so a view with empty bounds still gets a surface that can be
    // drawn on.
    const int w = std::max(1, static_cast<int>(std::lround(b.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(b.height() * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    if (background) {
        cairo_set_source_rgba(cr, background->red, background->green, background->blue, background->alpha);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    // Runs in points, after the scale. With a bounds origin of (0, 100), content at y = 100 lands
    // on the image's first row.
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    ViewPainter(cr, scale).paintViewContents(view);
    cairo_destroy(cr);
    auto image = toImage(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

namespace {

// The screen: black where no window paints, then each visible window in level order; with a damage,
// only inside its region.
void paintWindows(cairo_surface_t* surface, const std::vector<UIWindow*>& windows, CGFloat scale,
                  const FrameDamage* damage = nullptr, const DamageRegion* region = nullptr) {
    cairo_t* cr = cairo_create(surface);
    // The clip is set before cairo_scale because the rectangles are in pixels. The region is read
    // whenever a damage is given, so the two must be passed together.
    if (damage && !region->whole) {
        for (const auto& r : region->rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
    }
    // A frame's measure has laid the windows out already.
    for (auto* window : windows)
        if (window && !window->isHidden() && (!damage || damage->needsLayoutAgain(*window)))
            window->layoutIfNeeded();
    // Under a view whose opaque background fills the screen, the frame starts at that background.
    const UIView* cover = ViewPainter::opaqueCover(windows, UIScreen::main().size);
    // Climbs to the topmost superview, the window holding the cover; null when there is no cover,
    // and then the black fill below is needed.
    const UIView* coverWindow = cover;
    while (coverWindow && coverWindow->superviewPointer()) coverWindow = coverWindow->superviewPointer();
    if (!cover) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    for (auto* window : windows) {
        if (!window || window->isHidden()) continue;
        // Windows before the covering one are hidden by it and skipped. Once it is reached
        // coverWindow is cleared, so those after it are painted in full.
        if (coverWindow && window != coverWindow) continue;
        // Windows sit in screen coordinates.
        auto painter = damage ? ViewPainter(cr, scale, *damage, *region) : ViewPainter(cr, scale);
        if (coverWindow) painter.paintFrom(*cover);
        coverWindow = nullptr;
        painter.paintView(*window);
    }
    cairo_destroy(cr);
}

}  // namespace

std::shared_ptr<const UIImage> Snapshot::ofWindows(const std::vector<UIWindow*>& windows, CGFloat scale) {
    scale = effectiveScale(scale);
    const auto [w, h] = screenPixels(scale);
    // The screen is painted straight into the image's pixels when cairo's rows have no padding: a
    // screen-sized copy is a good part of a frame.
    if (w > 0 && h > 0 && cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) == w * 4) {
        // Uses the buffer prepareScreen started when its size matches. It moves into the image
        // only after drawWindows has destroyed the surface that pointed at it.
        auto pixels = FramePixels::take(w, h);
        if (drawWindows(windows, scale, pixels.data(), w, h))
            return std::make_shared<UIImage>(w, h, scale, std::move(pixels));
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    paintWindows(surface, windows, scale);
    auto image = toImage(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

bool Snapshot::drawWindows(const std::vector<UIWindow*>& windows, CGFloat scale, std::uint32_t* pixels, int width,
                           int height) {
    return drawWindowsIn(windows, scale, pixels, width, height, nullptr, nullptr);
}

// The buffer must still hold the last frame, since pixels outside the region are kept as they are.
bool Snapshot::drawWindows(const std::vector<UIWindow*>& windows, CGFloat scale, std::uint32_t* pixels, int width,
                           int height, const FrameDamage& damage, const DamageRegion& region) {
    return drawWindowsIn(windows, scale, pixels, width, height, &damage, &region);
}

bool Snapshot::drawWindowsIn(const std::vector<UIWindow*>& windows, CGFloat scale, std::uint32_t* pixels, int width,
                             int height, const FrameDamage* damage, const DamageRegion* region) {
    scale = effectiveScale(scale);
    const auto [w, h] = screenPixels(scale);
    // A size that does not match the screen at this scale is refused before any pixel is touched.
    if (w != width || h != height || w <= 0 || h <= 0) return false;
    // A row of cairo's ARGB32 is four bytes a pixel, unpadded: the buffer's rows as they are.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, w, h, w * 4);
    // Kept pixels move first, then the rectangles are painted over the result; the other way
    // round, fresh drawing would be shifted too.
    if (region) region->shift(pixels, w, h);
    // A region with shifts alone, or an empty one, has nothing to paint.
    if (!region || !region->rects.empty()) paintWindows(surface, windows, scale, damage, region);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return true;
}

// Only helps a later ofWindows that resolves to the same pixel size.
void Snapshot::prepareScreen(CGFloat scale) {
    const auto [w, h] = screenPixels(effectiveScale(scale));
    FramePixels::prepare(w, h);
}

std::shared_ptr<const UIImage> Snapshot::ofScene(const UIWindowScene& scene, CGFloat scale) {
    return ofWindows(scene.windowsByLevel(), scale);
}

// An image that encodes to nothing returns before the file is opened, so an existing file is not
// truncated.
bool Snapshot::writePNG(const UIImage& image, const std::string& path) {
    const auto bytes = image.pngData();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check writes out buffered bytes, so a failure there, such as a full disk,
    // also returns false.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace Render
