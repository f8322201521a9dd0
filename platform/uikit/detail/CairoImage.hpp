#pragma once

// Private: cairo surfaces over UIImage pixels, for the stand-in's backends and the renderer.

typedef struct _cairo_surface cairo_surface_t;

namespace UIKit {
class UIImage;
namespace detail {

// A surface reading the image's pixels in place; the caller destroys it, the image outlives it.
cairo_surface_t* surfaceForImage(const UIImage& image);

}  // namespace detail
}  // namespace UIKit
