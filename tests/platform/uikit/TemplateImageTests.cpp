/*
 * Compares drawImage with a tint, pixel for pixel, against a mask that cairo draws directly. A
 * made-up icon goes through both ways at several sizes, positions and scales, and each case is
 * drawn twice from the same image so that a result kept from the first drawing is checked as well.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/detail/CairoImage.hpp"

namespace TemplateImageTests {
using namespace UIKit;

// An icon's shape with soft edges: a ring and a bar, in alpha only.
UIImage icon(int w, int h) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The distance from the centre is measured in half widths, so the ring keeps its
            // proportions at each icon size.
            const double dx = x - w / 2.0, dy = y - h / 2.0, r = std::sqrt(dx * dx + dy * dy) / (w / 2.0);
            double a = r > 0.55 && r < 0.8 ? 1 : 0;
            if (y > h / 3 && y < h / 3 + 4) a = 0.5;
            const auto v = static_cast<std::uint32_t>(a * 255);
            // The same value in all four bytes is white premultiplied by its alpha. The bar's 0.5
            // becomes 127, as the cast cuts off the fraction.
            pixels[static_cast<std::size_t>(y) * w + x] = v << 24 | v << 16 | v << 8 | v;
        }
    return UIImage(w, h, 1, std::move(pixels));
}

// What cairo draws for the tinted mask, with no kept state in between.
std::vector<std::uint32_t> reference(const UIImage& image, CGRect rect, CGSize size, CGFloat scale,
                                     const CGColor& tint) {
    const int w = static_cast<int>(std::lround(size.width * scale)), h = static_cast<int>(std::lround(size.height * scale));
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    // The order matters: points to device pixels first, then the move to the rect in points, then
    // image pixels to points. An icon of 72 pixels in a 24-point rect is scaled by a third.
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    cairo_set_source_rgba(cr, tint.red, tint.green, tint.blue, tint.alpha);
    cairo_surface_t* mask = detail::surfaceForImage(image);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_surface_destroy(mask);
    cairo_destroy(cr);
    // Cairo asks for a flush before the pixels of a surface are read directly.
    cairo_surface_flush(out);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    // A row in cairo's memory may be longer than w * 4 bytes, so the rows are copied one by one.
    const int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * w], cairo_image_surface_get_data(out) + y * stride, w * 4);
    cairo_surface_destroy(out);
    return pixels;
}

// A tinted icon draws as cairo's own filtered mask would, the first time and every time after, at
// whole and at fractional positions, shrunk, kept or enlarged.
TEST(TemplateImage, DrawsAsTheFilteredMaskEveryTime) {
    struct Case {
        int pixels;
        CGRect rect;
        CGFloat scale;
    };
    const std::vector<Case> cases{
        {72, {3, 5, 24, 24}, 1},   {48, {0, 0, 16, 16}, 1},     {72, {2, 4, 24, 24}, 2},
        {72, {1.5, 2.25, 24, 24}, 1}, {36, {4, 4, 36, 36}, 1}, {36, {1, 2, 72, 72}, 1},
        {142, {3, 1, 47.3333, 36}, 1},
    };
    const CGColor tint{0.2, 0.4, 0.9, 1};
    const CGSize size{80, 80};
    for (const auto& c : cases) {
        // The icon 142 pixels wide gets a height of 108, which matches its rect at a third of the
        // size: 47.3333 by 36. The others are square.
        const UIImage image = icon(c.pixels, c.rect.height() == 36 && c.pixels == 142 ? 108 : c.pixels);
        const auto expected = reference(image, c.rect, size, c.scale, tint);
        for (int time = 0; time < 2; ++time) {
            // The context is new each time while the image stays, so only state kept outside the
            // context can make the second drawing differ.
            CGContext context(size, c.scale);
            context.drawImage(image, c.rect, &tint);
            EXPECT_EQ(context.makeImage()->pixels(), expected)
                << c.pixels << " px at " << c.rect.minX() << "," << c.rect.minY() << " scale " << c.scale
                << ", time " << time;
        }
    }
}

}  // namespace TemplateImageTests
