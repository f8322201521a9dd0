/*
 * Draws the line as a coloured child view and recomputes its frame from the bounds and lineStyle
 * on each layout pass.
 */
#include "src/Views/UIKit/VTLineView.hpp"

#include "src/foundation/ScreenMetrics.hpp"

using namespace UIKit;

VTLineView::VTLineView(LineStyle style) : UIView(CGRect{}), lineStyle(style), line_(UIView::make()) { addSubview(line_); }

void VTLineView::setLineColor(UIColor color) {
    lineColor_ = std::move(color);
    line_->setBackgroundColor(lineColor_);
}

void VTLineView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat t = onePixel();
    const CGRect b = bounds();
    switch (lineStyle) {
        case LineStyle::verticalLeft: line_->setFrame({0, 0, t, b.height()}); break;
        // Centred styles start at the midpoint: in a 100-point width with a 0.5-point pixel, the
        // line covers 50 to 50.5, while verticalRight covers 99.5 to 100.
        case LineStyle::verticalCenter: line_->setFrame({b.midX(), 0, t, b.height()}); break;
        case LineStyle::verticalRight: line_->setFrame({b.maxX() - t, 0, t, b.height()}); break;
        case LineStyle::horizontalTop: line_->setFrame({0, 0, b.width(), t}); break;
        case LineStyle::horizontalCenter: line_->setFrame({0, b.midY(), b.width(), t}); break;
        case LineStyle::horizontalBottom: line_->setFrame({0, b.maxY() - t, b.width(), t}); break;
    }
}
