/*
 * Declares a reusable cell that keeps its content apart from two optional background views and can
 * report its own height for a given width. Selection and highlight are separate flags that
 * together decide whether the selected background shows.
 */
#pragma once

#include <memory>

#include "platform/uikit/UICollectionReusableView.hpp"

namespace UIKit {

// An item of a collection view: content goes into contentView, above the background views.
class UICollectionViewCell : public UICollectionReusableView {
public:
    explicit UICollectionViewCell(const CGRect& frame = {});
    std::string_view className() const override { return "UICollectionViewCell"; }

    UIView& contentView() const { return *contentView_; }
    std::shared_ptr<UIView> contentViewPointer() const { return contentView_; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    bool isSelected() const { return selected_; }
    // An override should call this one, or the flag and the selected background go stale.
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    // The content view's constraints decide, else the cell's size-that-fits.
    CGFloat fittingHeight(CGFloat width) override;

private:
    // Must run after a change of either flag or of a background view.
    void updateBackgrounds();
    // Set in the constructor and dereferenced without a check, so it must never be null; the two
    // backgrounds may be.
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace UIKit
