/*
 * Draws a spinner of eight spokes and ties its visibility to whether it runs. Starting and
 * stopping only set a flag and the hidden state, while drawing depends on the bounds and the
 * colour alone. The content version carries the colour, so that a new one is noticed.
 */
#include "platform/uikit/UIActivityIndicatorView.hpp"

#include <cmath>
#include <numbers>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/detail/ContentHash.hpp"

namespace UIKit {

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style) {
    // A new spinner is stopped and hides when stopped, so it has to begin hidden.
    setHidden(true);
    const CGSize s = intrinsicContentSize();
    setFrame({0, 0, s.width, s.height});
}

void UIActivityIndicatorView::setStyle(UIActivityIndicatorViewStyle style) {
    style_ = style;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Takes effect at once: passing false shows a stopped spinner, and a running one stays visible
    // either way.
    setHidden(hides && !animating_);
}

void UIActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const {
    return style_ == UIActivityIndicatorViewStyle::large ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::draw(CGContext& context, const CGRect&) const {
    const CGRect b = bounds();
    const CGFloat r = std::min(b.width(), b.height()) / 2;
    const CGColor base = color.value_or(UIColor::gray()).cgColor();
    context.setLineWidth(r * 0.22);
    for (int i = 0; i < 8; ++i) {
        // Spoke 0 points straight up and the others follow in steps of 45 degrees.
        const double angle = i * std::numbers::pi / 4 - std::numbers::pi / 2;
        UIBezierPath spoke;
        spoke.moveTo({b.midX() + std::cos(angle) * r * 0.45, b.midY() + std::sin(angle) * r * 0.45});
        spoke.addLineTo({b.midX() + std::cos(angle) * r * 0.95, b.midY() + std::sin(angle) * r * 0.95});
        CGColor c = base;
        // Opacity falls from 1 at spoke 0 to 0.25 + 0.75 / 8, about 0.34, at spoke 7, multiplied
        // by the colour's own alpha.
        c.alpha *= 0.25 + 0.75 * (8 - i) / 8.0;
        context.setStrokeColor(c);
        context.strokePath(spoke);
    }
}

std::uint64_t UIActivityIndicatorView::contentVersion() const {
    detail::ContentHash h(UIView::contentVersion());
    // Hashed separately so that an unset colour differs from one that is set.
    h.add(color.has_value());
    if (color) h.add(color->cgColor(traitCollection()));
    return h.value();
}

}  // namespace UIKit
