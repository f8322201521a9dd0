#include "platform/uikit/UIImageView.hpp"

#include <algorithm>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/detail/ContentHash.hpp"

namespace UIKit {

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

UIImageView::UIImageView(UIImagePtr image) : UIView() {
    setUserInteractionEnabled(false);
    if (image) setFrame({{0, 0}, image->size()});
    image_ = std::move(image);
}

void UIImageView::setImage(UIImagePtr image) {
    if (image == image_) return;
    const bool sizeChanged = !image || !image_ || image->size() != image_->size();
    image_ = std::move(image);
    setNeedsDisplay();
    if (sizeChanged) invalidateIntrinsicContentSize();
}

CGSize UIImageView::intrinsicContentSize() const {
    if (!image_) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return image_->size();
}

CGRect UIImageView::imageRect() const {
    const CGRect b = bounds();
    if (!image_) return b;
    const CGSize s = image_->size();
    if (s.width <= 0 || s.height <= 0) return b;
    auto placed = [&](CGFloat x, CGFloat y) { return CGRect{x, y, s.width, s.height}; };
    switch (contentMode()) {
        case UIViewContentMode::scaleToFill:
        case UIViewContentMode::redraw: return b;
        case UIViewContentMode::scaleAspectFit:
        case UIViewContentMode::scaleAspectFill: {
            const CGFloat sx = b.size.width / s.width, sy = b.size.height / s.height;
            const CGFloat k = contentMode() == UIViewContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const CGSize d{s.width * k, s.height * k};
            return {b.midX() - d.width / 2, b.midY() - d.height / 2, d.width, d.height};
        }
        case UIViewContentMode::center: return placed(b.midX() - s.width / 2, b.midY() - s.height / 2);
        case UIViewContentMode::top: return placed(b.midX() - s.width / 2, b.minY());
        case UIViewContentMode::bottom: return placed(b.midX() - s.width / 2, b.maxY() - s.height);
        case UIViewContentMode::left: return placed(b.minX(), b.midY() - s.height / 2);
        case UIViewContentMode::right: return placed(b.maxX() - s.width, b.midY() - s.height / 2);
        case UIViewContentMode::topLeft: return placed(b.minX(), b.minY());
        case UIViewContentMode::topRight: return placed(b.maxX() - s.width, b.minY());
        case UIViewContentMode::bottomLeft: return placed(b.minX(), b.maxY() - s.height);
        case UIViewContentMode::bottomRight: return placed(b.maxX() - s.width, b.maxY() - s.height);
    }
    return b;
}

void UIImageView::draw(CGContext& context, const CGRect&) const {
    const UIImagePtr& shown = isHighlighted && highlightedImage ? highlightedImage : image_;
    if (!shown) return;
    const CGRect r = imageRect();
    if (shown->renderingMode() == UIImageRenderingMode::alwaysTemplate) {
        const CGColor tint = tintColor().cgColor();
        context.drawImage(*shown, r, &tint);
    } else {
        context.drawImage(*shown, r);
    }
}

std::uint64_t UIImageView::contentVersion() const {
    return detail::ContentHash(UIView::contentVersion())
        .add(static_cast<const void*>(highlightedImage.get()))
        .add(isHighlighted)
        .value();
}

}  // namespace UIKit
