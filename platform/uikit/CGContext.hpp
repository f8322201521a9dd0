#pragma once

#include <memory>

#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIColor.hpp"

namespace UIKit {

class UIImage;
namespace detail { struct CGContextAccess; }

// A drawing target: views draw their content into it. The renderer makes one over its
// surface; an image context draws into a new image.
class CGContext {
public:
    // An offscreen context of the given size in points at the scale (an image renderer).
    CGContext(CGSize size, CGFloat scale);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    void saveGState();
    void restoreGState();
    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat sx, CGFloat sy);
    void concatenate(const CGAffineTransform& t);

    void setFillColor(const CGColor& color);
    void setStrokeColor(const CGColor& color);
    void setLineWidth(CGFloat width);
    void setAlpha(CGFloat alpha);

    void fill(const CGRect& rect);
    void fillPath(const UIBezierPath& path);
    void strokePath(const UIBezierPath& path);
    void clip(const CGRect& rect);
    void clipToPath(const UIBezierPath& path);
    // Scaled into rect; template images are filled with the tint instead of their colours.
    void drawImage(const UIImage& image, const CGRect& rect, const CGColor* tint = nullptr);

    // The contents of an offscreen context as an image.
    std::shared_ptr<const UIImage> makeImage() const;

    struct Impl;
    // Over a backend's own target (see detail/CGContextAccess.hpp).
    explicit CGContext(std::unique_ptr<Impl> impl);

private:
    friend struct detail::CGContextAccess;
    std::unique_ptr<Impl> impl_;
};

}  // namespace UIKit
