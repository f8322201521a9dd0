/*
 * Checks the fast alpha blur against a slow one written out in full, pixel by pixel and without
 * tolerance, over masks built to trigger or just miss shortcuts for repeated rows, repeated
 * columns and clear margins. Each case is drawn afresh for each radius, copied out and blurred
 * both ways. A second test reads the blur's running pixel count to see that clear space far from a
 * shape costs nothing.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/render/AlphaBlur.hpp"

namespace AlphaBlurTests {

namespace {

using Plane = std::vector<std::vector<int>>;  // rows of pixels

// Rows are found by the surface's stride, which cairo may pad beyond the width. The flush makes
// finished drawing visible in the bytes.
Plane pixelsOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    Plane plane(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) plane[y][x] = data[y * cairo_image_surface_get_stride(s) + x];
    return plane;
}

// The blur spelled out: three passes of a box in each direction, each output the sum over the box
// (edge pixels repeated past the edges) divided by its size.
Plane plainBlur(Plane p, int radius) {
    if (radius < 1) return p;
    const int h = static_cast<int>(p.size()), w = static_cast<int>(p[0].size());
    // Radius 7 gives a box of 3 pixels to each side and a span of 7. Radius 1 would give 0, so it
    // is raised to 1; radii 1 and 2 thus blur alike.
    const int box = std::max(1, radius / 2), span = 2 * box + 1;
    for (int pass = 0; pass < 3; ++pass) {
        // Each direction reads one plane and writes the other. Done in place, the box would take
        // in pixels already blurred in the same pass.
        Plane q = p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int i = x - box; i <= x + box; ++i) sum += p[y][std::clamp(i, 0, w - 1)];
                // The division drops the remainder at every step, not once at the end. The blur
                // under test must round in the same places, as the comparison allows no
                // difference.
                q[y][x] = sum / span;
            }
        p = q;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int i = y - box; i <= y + box; ++i) sum += q[std::clamp(i, 0, h - 1)][x];
                p[y][x] = sum / span;
            }
    }
    return p;
}

void fillRows(cairo_surface_t* s, const std::function<int(int x, int y)>& pixel) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            data[y * cairo_image_surface_get_stride(s) + x] = static_cast<unsigned char>(pixel(x, y));
    // Cairo has to be told that the bytes were changed behind its back, or it may go on using what
    // it had cached.
    cairo_surface_mark_dirty(s);
}

// A card of corner radius r filled black.
void fillCard(cairo_surface_t* s, double x, double y, double w, double h, double r) {
    // Four quarter turns, starting at the top right; cairo joins each arc to the end of the one
    // before, which draws the straight sides. Angles are in radians and run clockwise, as y grows
    // downwards.
    cairo_t* cr = cairo_create(s);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
    cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.14159);
    cairo_arc(cr, x + r, y + r, r, 3.14159, 4.71239);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
}

}  // namespace

// Shapes whose rows and columns repeat (a card's straight sides, stretches reaching an edge or just
// longer than the blur reaches), repeat with a different row between them, or do not repeat at all,
// blurred at small and large radii, give the numbers of the plain blur.
TEST(AlphaBlur, GivesThePlainBoxBlursNumbersWhateverRepeats) {
    struct Case {
        std::string name;
        int width, height;
        std::function<void(cairo_surface_t*)> draw;
    };
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const auto noise = [&] {
        // A 64 by 64 table read as row times 64 plus x, so a case using it must keep both below
        // 64.
        std::vector<int> values(64 * 64);
        for (auto& v : values) v = static_cast<int>(random() % 256);
        return values;
    }();
    const std::vector<Case> cases = {
        {"a rounded card with room for the blur", 121, 67,
         [](cairo_surface_t* s) { fillCard(s, 20, 20, 81, 27, 9); }},
        {"equal rows, one different row, then the same rows again", 37, 41,
         [](cairo_surface_t* s) {
             // Row 20 splits two blocks of equal rows. Near it a blurred row mixes in the odd one,
             // so results cannot simply be carried over from one block to the other.
             fillRows(s, [](int x, int y) {
                 return y == 20 ? (x % 3 == 0 ? 255 : 0) : (x > 8 && x < 28 ? 255 : 0);
             });
         }},
        {"runs of equal rows of noise", 45, 50,
         [&](cairo_surface_t* s) { fillRows(s, [&](int x, int y) { return noise[(y / 7) * 64 + x]; }); }},
        {"noise with no row repeated", 33, 29,
         [&](cairo_surface_t* s) { fillRows(s, [&](int x, int y) { return noise[y * 64 + x]; }); }},
        {"equal rows at the top and bottom edges only", 20, 30,
         [](cairo_surface_t* s) {
             // Rows 0 to 8 and 21 to 29 are flat, so the repeats touch the edges, where the box
             // reads the edge row again and again.
             fillRows(s, [](int x, int y) { return y < 9 || y > 20 ? 200 : (x * 13 + y * 7) % 256; });
         }},
        {"rows that differ in their last pixel only", 24, 26,
         [](cairo_surface_t* s) { fillRows(s, [](int x, int y) { return x == 23 ? y * 9 : 120; }); }},
        {"a wide card: long stretches of equal rows and of equal columns", 260, 150,
         [](cairo_surface_t* s) { fillCard(s, 40.5, 35.25, 180, 80, 21); }},
        {"equal columns from the left edge on, equal rows down to the bottom edge", 90, 80,
         [](cairo_surface_t* s) {
             fillRows(s, [](int x, int y) { return x < 70 ? (y < 10 ? y * 25 : 250) : (x * 11 + y) % 256; });
         }},
        {"stretches of equal columns and rows a pixel longer than the blur's reach", 60, 60,
         [](cairo_surface_t* s) {
             // Columns 9 to 29 and rows 5 to 25 repeat: 21 of each, one more than a radius of 7 keeps.
             fillRows(s, [](int x, int y) {
                 // Folds a stretch onto one value and carries on without a jump: column 8 gives 8,
                 // columns 9 to 29 give 9, column 30 gives 10. Rows do the same with 5 to 25.
                 const int cx = x < 9 ? x : x < 30 ? 9 : x - 20, cy = y < 5 ? y : y < 26 ? 5 : y - 20;
                 return (cx * 37 + cy * 11 + cx * cy) % 256;
             });
         }},
        {"two stretches of equal columns, the shorter first", 120, 30,
         [](cairo_surface_t* s) {
             fillRows(s, [](int x, int y) {
                 // Columns 10 to 39 repeat, then 50 to 109: 30 against 60. A blur that handles
                 // only one stretch, or takes the first it meets, must still get the other right.
                 const int cx = x < 10 ? x : x < 40 ? 10 : x < 50 ? x : x < 110 ? 50 : x;
                 return (cx * 29 + y * 17) % 256;
             });
         }},
        {"a blot of noise far inside a clear mask", 90, 70,
         [&](cairo_surface_t* s) {
             fillRows(s, [&](int x, int y) {
                 // The blot is 7 by 4 with at least 30 clear pixels on every side. Three boxes at
                 // radius 7 reach 9 pixels and stay inside; at radius 30 they reach 45 and run
                 // over the edges.
                 return x >= 40 && x < 47 && y >= 30 && y < 34 ? noise[y * 64 + x] : 0;
             });
         }},
        {"a blot against the left and bottom edges of a clear mask", 70, 50,
         [](cairo_surface_t* s) { fillRows(s, [](int x, int y) { return x < 3 && y > 44 ? 255 - x : 0; }); }},
        {"a card with a clear margin wider than the blur's reach", 200, 120,
         [](cairo_surface_t* s) { fillCard(s, 60, 45, 80, 30, 12); }},
        {"single pixels against the right edge of a clear mask of an odd width", 61, 33,
         [](cairo_surface_t* s) {
             // Lone pixels in the last column, on rows 4, 13, 22 and 31.
             fillRows(s, [](int x, int y) { return x == 60 && y % 9 == 4 ? 90 : 0; });
         }},
        {"nothing drawn", 30, 20, [](cairo_surface_t*) {}},
        {"a single pixel", 1, 1, [](cairo_surface_t* s) { fillRows(s, [](int, int) { return 255; }); }},
        {"one row", 9, 1,
         [](cairo_surface_t* s) { fillRows(s, [](int x, int) { return x == 4 ? 255 : 0; }); }},
        {"one column", 1, 9, [](cairo_surface_t* s) { fillRows(s, [](int, int y) { return y * 30; }); }},
    };
    for (const auto& c : cases)
        for (const int radius : {1, 2, 7, 30}) {
            // Made anew for each radius, because the blur overwrites the surface. The new mask
            // starts clear, so "nothing drawn" is all zeros.
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, c.width, c.height);
            c.draw(s);
            // Must be taken before the call below replaces the pixels it reads.
            const Plane expected = plainBlur(pixelsOf(s), radius);
            Render::blurAlpha(s, radius);
            const Plane blurred = pixelsOf(s);
            cairo_surface_destroy(s);
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if (blurred[y][x] != expected[y][x] && wrong++ == 0) firstX = x, firstY = y;
            // One message per case and radius, with the first wrong pixel in row order, instead of
            // one for each of thousands of pixels.
            EXPECT_EQ(wrong, 0) << c.name << ", radius " << radius << ": first wrong pixel at " << firstX
                                << "," << firstY;
        }
}

// The clear margin of a mask farther from the shape than the three boxes reach is not blurred.
TEST(AlphaBlur, BlursOnlyAsFarAsItReachesFromTheShape) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 240, 160);
    fillCard(s, 70, 50, 100, 60, 20);
    // The counter runs on across calls, so only the difference belongs to this blur.
    const auto before = Render::blurredPixelCount();
    Render::blurAlpha(s, 8);
    cairo_surface_destroy(s);
    // Radius 8 gives a box of 4 to each side; three passes reach 12, and one pixel is spare.
    const int reach = 3 * 4 + 1;
    // The card's box grown by the reach on each side, and a pixel of its antialiased edge.
    const auto grown = static_cast<std::uint64_t>((100 + 2 * reach + 2) * (60 + 2 * reach + 2));
    // The bound is 128 by 88, or 11264 pixels, against 38400 in the whole mask, so blurring
    // everything fails clearly while doing less than the bound is fine.
    EXPECT_LE(Render::blurredPixelCount() - before, grown);
}

}  // namespace AlphaBlurTests
