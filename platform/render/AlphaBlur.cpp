#include "platform/render/AlphaBlur.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Render {

namespace {

std::atomic<std::uint64_t> pixelsBlurred{0};

// Three box blurs of 2 * box + 1 pixels in each direction over a plane of w x h pixels, rows `stride`
// bytes apart, in place.
void blurPlane(unsigned char* data, int w, int h, int stride, int box) {
    pixelsBlurred += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    const int span = 2 * box + 1;
    std::vector<unsigned char> average(static_cast<std::size_t>(255 * span + 1));
    for (std::size_t sum = 0; sum < average.size(); ++sum) average[sum] = static_cast<unsigned char>(sum / span);
    // The same quotients as a multiply and a shift, where that gives every one of them: a row of
    // columns is then averaged without a look-up for each, several columns at a time.
    constexpr int shift = 23;
    const auto divisor = static_cast<std::uint32_t>(span);
    const std::uint32_t multiplier = ((std::uint32_t{1} << shift) + divisor - 1) / divisor;
    bool multiplied = true;
    for (std::uint32_t sum = 0; sum < average.size() && multiplied; ++sum)
        multiplied = ((sum * multiplier) >> shift) == average[sum];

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
            else if (multiplied)
                for (int x = 0; x < w; ++x)
                    out[x] = static_cast<unsigned char>((static_cast<std::uint32_t>(sums[x]) * multiplier) >>
                                                        shift);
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
}

// The longest stretch of equal neighbours among `count` items, given which items equal the one before
// (same[0] unused): its first and last item.
struct Stretch {
    int first = 0, last = 0;
    int length() const { return last - first + 1; }
};
Stretch longestStretch(const std::vector<unsigned char>& same) {
    Stretch best, current;
    for (int i = 1; i < static_cast<int>(same.size()); ++i) {
        if (same[i]) {
            current.last = i;
            if (current.length() > best.length()) best = current;
        } else {
            current = {i, i};
        }
    }
    return best;
}

// Where the plane's axis keeps a stretch of equal rows (or columns) longer than twice `keep`, the
// middle of it, which the smaller plane leaves out: `cut` items from `from` on.
struct Cut {
    int from = 0, cut = 0;
    // The smaller plane's item for an item of the whole one.
    int source(int i) const { return i < from ? i : i < from + cut ? from - 1 : i - cut; }
};
Cut middleOf(const Stretch& stretch, int keep) {
    if (stretch.length() <= 2 * keep) return {};
    return {stretch.first + keep, stretch.length() - 2 * keep};
}

// Blurs a plane of w x h pixels, rows `stride` bytes apart, in place.
void blurRegion(unsigned char* data, int w, int h, int stride, int box) {
    // A pixel's blur reads no pixel more than three boxes away along either axis. In a stretch of equal
    // columns, every column farther than that from both of its ends blurs to the same pixels, and so
    // does every such row in a stretch of equal rows: a shape's straight sides are blurred once, in a
    // plane without the middle of both stretches, and their middle is copied back.
    const int keep = 3 * box + 1;
    std::vector<unsigned char> sameColumn(static_cast<std::size_t>(w), 1);
    std::vector<unsigned char> sameRow(static_cast<std::size_t>(h), 1);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 1; x < w; ++x) sameColumn[x] &= row[x] == row[x - 1];
        if (y > 0) sameRow[y] = std::memcmp(row, row - stride, static_cast<std::size_t>(w)) == 0;
    }
    const Cut columns = middleOf(longestStretch(sameColumn), keep);
    const Cut rows = middleOf(longestStretch(sameRow), keep);
    if (columns.cut == 0 && rows.cut == 0) {
        blurPlane(data, w, h, stride, box);
        return;
    }

    const int sw = w - columns.cut, sh = h - rows.cut;
    std::vector<unsigned char> small(static_cast<std::size_t>(sw) * sh);
    const auto copyRow = [&](const unsigned char* from, unsigned char* to) {
        std::memcpy(to, from, static_cast<std::size_t>(columns.from));
        std::memcpy(to + columns.from, from + columns.from + columns.cut,
                    static_cast<std::size_t>(w - columns.from - columns.cut));
    };
    for (int y = 0, sy = 0; y < h; ++y) {
        if (y >= rows.from && y < rows.from + rows.cut) continue;
        copyRow(data + static_cast<std::ptrdiff_t>(y) * stride,
                small.data() + static_cast<std::ptrdiff_t>(sy++) * sw);
    }
    blurPlane(small.data(), sw, sh, sw, box);
    for (int y = 0; y < h; ++y) {
        const unsigned char* from = small.data() + static_cast<std::ptrdiff_t>(rows.source(y)) * sw;
        unsigned char* to = data + static_cast<std::ptrdiff_t>(y) * stride;
        if (columns.cut == 0) {
            std::memcpy(to, from, static_cast<std::size_t>(w));
            continue;
        }
        std::memcpy(to, from, static_cast<std::size_t>(columns.from));
        std::memset(to + columns.from, from[columns.from - 1], static_cast<std::size_t>(columns.cut));
        std::memcpy(to + columns.from + columns.cut, from + columns.from,
                    static_cast<std::size_t>(w - columns.from - columns.cut));
    }
}

// The first and the last pixel of a row of w that is not clear (first > last for a clear row), read
// eight at a time where they are clear: most rows of a shadow's mask are.
std::pair<int, int> drawnSpan(const unsigned char* row, int w) {
    const auto clearWord = [&](int x) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + x, sizeof word);
        return word == 0;
    };
    int first = 0;
    while (first + 8 <= w && clearWord(first)) first += 8;
    while (first < w && row[first] == 0) ++first;
    if (first == w) return {w, -1};
    int last = w - 1;
    while (last - 7 > first && clearWord(last - 7)) last -= 8;
    while (row[last] == 0) --last;
    return {first, last};
}

}  // namespace

void blurAlpha(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (w <= 0 || h <= 0) return;
    const int box = std::max(1, radius / 2);
    // A pixel farther than the three boxes' reach from every drawn pixel stays clear: only the drawn
    // pixels' box, grown by the reach, is blurred (a shadow's mask keeps a wider margin). At its edges
    // the clear pixels repeated stand for the clear pixels beyond.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto [first, last] = drawnSpan(data + static_cast<std::ptrdiff_t>(y) * stride, w);
        if (first > last) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom < 0) return;
    const int reach = 3 * box + 1;
    left = std::max(0, left - reach);
    top = std::max(0, top - reach);
    right = std::min(w - 1, right + reach);
    bottom = std::min(h - 1, bottom + reach);
    blurRegion(data + static_cast<std::ptrdiff_t>(top) * stride + left, right - left + 1, bottom - top + 1,
               stride, box);
    cairo_surface_mark_dirty(s);
}

std::uint64_t blurredPixelCount() { return pixelsBlurred.load(); }

}  // namespace Render
