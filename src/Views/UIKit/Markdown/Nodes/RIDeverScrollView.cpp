/*
 * Hosts the formula view in a scroller without bounce or indicators. Layout measures the formula,
 * places it and sets the scrollable extent to its size; a new width marks the flex layout dirty.
 */
#include "src/Views/UIKit/Markdown/Nodes/RIDeverScrollView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"

using namespace UIKit;

RIDeverScrollView::RIDeverScrollView() : latexView_(std::make_shared<RIDeverView>()) {
    bounces = false;
    alwaysBounceHorizontal = false;
    alwaysBounceVertical = false;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    latexView_->setBackgroundColor(UIColor::clear());
    addSubview(latexView_);
    widthObservation_ = observeBounds([this](const CGRect& bounds) {
        // Starting from -1, the first width reported counts as a change; scrolling moves only the
        // bounds' origin and stops here.
        if (bounds.size.width == observedWidth_) return;
        observedWidth_ = bounds.size.width;
        ViewFlexLayout::markDirty(*this);
    });
}

CGSize RIDeverScrollView::sizeThatFits(CGSize size) const {
    return {size.width, latexView_->sizeThatFits(size).height};
}

void RIDeverScrollView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    const CGSize bounds = this->bounds().size;
    const CGSize s = latexView_->sizeThatFits(bounds);
    ViewFlexLayout::markDirty(*this);
    // In 300 points, a formula of 200 sits at x = 50, one of 400 at 0.
    const CGFloat x = s.width <= bounds.width ? (bounds.width - s.width) / 2 : 0;
    latexView_->setFrame({x, 0, s.width, s.height});
    setContentSize(s);
}
