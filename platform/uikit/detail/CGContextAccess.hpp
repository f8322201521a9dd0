#pragma once

#include <memory>

// Private: the cairo side of CGContext, for the stand-in's text drawing and the renderer.

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace UIKit {
class CGContext;
class UIBezierPath;
namespace detail {

// Makes the path cairo's current path, in place of the one it had.
void addPath(cairo_t* cr, const UIBezierPath& path);

struct CGContextAccess {
    // A context drawing into cr (not owned; cr must outlive the context).
    static std::unique_ptr<CGContext> wrap(cairo_t* cr, double scale);
    // Back to a new context's colours and line width, for drawing with it anew.
    static void reset(CGContext& context);
    static cairo_t* cairo(CGContext& context);
    static double scale(const CGContext& context);
};

}  // namespace detail
}  // namespace UIKit
