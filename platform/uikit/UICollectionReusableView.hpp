#pragma once

#include <string>

#include "platform/uikit/UICollectionViewLayoutAttributes.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

// A view a collection view hands out again: supplementary views directly, cells as the base.
class UICollectionReusableView : public UIView {
public:
    using UIView::UIView;
    std::string_view className() const override { return "UICollectionReusableView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the view is handed out again.
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);
    // The attributes with the height the view wants at their width: the fitting height of its
    // constraints when it has any, else its size-that-fits.
    virtual UICollectionViewLayoutAttributes preferredLayoutAttributesFitting(
        const UICollectionViewLayoutAttributes& attributes);

protected:
    // The height the view's contents want at a width.
    virtual CGFloat fittingHeight(CGFloat width);
    static bool hasConstraints(const UIView& view);

private:
    friend class UICollectionView;
    std::string reuseIdentifier_;
};

}  // namespace UIKit
