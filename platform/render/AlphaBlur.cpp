#include "platform/render/AlphaBlur.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Render {

void blurAlpha(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int box = std::max(1, radius / 2);
    const int span = 2 * box + 1;
    std::vector<unsigned char> average(static_cast<std::size_t>(255 * span + 1));
    for (std::size_t sum = 0; sum < average.size(); ++sum) average[sum] = static_cast<unsigned char>(sum / span);

    // A row with the edge pixels repeated past both ends: padded[j] is the pixel at j - pad, clamped.
    const int pad = box + 1;
    std::vector<unsigned char> padded(static_cast<std::size_t>(w + 2 * pad + 1));
    // A shape's straight stretch is many equal rows: a row equal to the one above blurs to the same
    // pixels, which are copied instead of summed again.
    auto horizontal = [&] {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            if (y > 0 && std::equal(row, row + w, padded.begin() + pad)) {
                std::copy(row - stride, row - stride + w, row);
                continue;
            }
            std::fill(padded.begin(), padded.begin() + pad, row[0]);
            std::copy(row, row + w, padded.begin() + pad);
            std::fill(padded.begin() + pad + w, padded.end(), row[w - 1]);
            int sum = 0;
            for (int j = pad - box; j <= pad + box; ++j) sum += padded[j];
            for (int i = 0; i < w; ++i) {
                row[i] = average[sum];
                sum += padded[i + box + 1 + pad] - padded[i - box + pad];
            }
        }
    };
    std::vector<unsigned char> plane(static_cast<std::size_t>(w) * h);
    std::vector<int> sums(static_cast<std::size_t>(w));
    auto vertical = [&] {
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            std::copy(row, row + w, plane.begin() + static_cast<std::ptrdiff_t>(y) * w);
        }
        const auto sourceRow = [&](int y) {
            return plane.data() + static_cast<std::ptrdiff_t>(std::clamp(y, 0, h - 1)) * w;
        };
        std::fill(sums.begin(), sums.end(), 0);
        for (int i = -box; i <= box; ++i) {
            const unsigned char* r = sourceRow(i);
            for (int x = 0; x < w; ++x) sums[x] += r[x];
        }
        // Where the row entering the window equals the one leaving it, the sums stay and so does
        // the next row.
        bool sumsKept = false;
        for (int y = 0; y < h; ++y) {
            unsigned char* out = data + static_cast<std::ptrdiff_t>(y) * stride;
            if (sumsKept)
                std::copy(out - stride, out - stride + w, out);
            else
                for (int x = 0; x < w; ++x) out[x] = average[sums[x]];
            const unsigned char* entering = sourceRow(y + box + 1);
            const unsigned char* leaving = sourceRow(y - box);
            sumsKept = std::equal(entering, entering + w, leaving);
            if (!sumsKept)
                for (int x = 0; x < w; ++x) sums[x] += entering[x] - leaving[x];
        }
    };
    for (int i = 0; i < 3; ++i) {
        horizontal();
        vertical();
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace Render
