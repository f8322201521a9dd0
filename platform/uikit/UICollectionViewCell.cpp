/*
 * Stacks a collection view cell's views and switches the selected background on and off. From back
 * to front the order is background, selected background, content, and both setters rely on their
 * insertion index to keep it. Every state change ends in updateBackgrounds(), and layoutSubviews()
 * stretches all three views to the cell's size.
 */
#include "platform/uikit/UICollectionViewCell.hpp"

namespace UIKit {

UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UICollectionReusableView(frame) {
    contentView_ = UIView::make({{0, 0}, frame.size});
    contentView_->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(contentView_);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    updateBackgrounds();
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Goes just above the plain background when there is one, otherwise to the very back. A plain
    // background set later enters at 0 and pushes this view up, so the setters work in either
    // order.
    if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    updateBackgrounds();
}

void UICollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds() {
    // Highlight alone is enough to show it, so a touch gives feedback before selection.
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void UICollectionViewCell::layoutSubviews() {
    const CGRect b{{0, 0}, bounds().size};
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    UICollectionReusableView::layoutSubviews();
}

CGFloat UICollectionViewCell::fittingHeight(CGFloat width) {
    // Width is required and height has only the fitting priority, so the constraints decide the
    // height.
    if (hasConstraints(*contentView_))
        return contentView_->systemLayoutSizeFittingSize({width, 0}, UILayoutPriorityRequired,
                                                         UILayoutPriorityFittingSizeLevel).height;
    return sizeThatFits({width, 0}).height;
}

CGSize UICollectionViewCell::sizeThatFits(CGSize size) const { return contentView_->sizeThatFits(size); }

}  // namespace UIKit
