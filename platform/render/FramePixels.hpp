#pragma once

#include <cstdint>
#include <vector>

namespace Render::FramePixels {

// The pixels of a frame of width x height, made ahead on a thread of their own: a fresh screen-sized
// buffer is thousands of page faults on its first touch, which a start's first frame would otherwise
// pay on the main thread. One frame is made ahead at a time; a later call replaces it.
void prepare(int width, int height);

// The frame made ahead when it has this size (waiting for it if it is not ready yet), else a new
// one; black-transparent (all zero) either way.
std::vector<std::uint32_t> take(int width, int height);

}  // namespace Render::FramePixels
