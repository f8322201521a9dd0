#pragma once

#include <cairo.h>

#include <cstdint>

namespace Render {

// Three box blurs in each direction approximate a gaussian of the given pixel radius. Each pass reads
// the edge pixel for the samples beyond an edge. A column is blurred row by row, with a running sum for
// each column, and the averages come from a table: the same numbers as walking down each column and
// dividing, without a cache miss and a division for every pixel. The middle of a long stretch of equal
// columns or rows (a card's straight sides) is blurred once and copied, and a clear margin wider than
// the blur's reach is left as it is: the same pixels.
// The surface is an A8 image surface, blurred in place.
void blurAlpha(cairo_surface_t* surface, int radius);

// The pixels the box blurs have gone over since the start, each plane counted once.
std::uint64_t blurredPixelCount();

}  // namespace Render
