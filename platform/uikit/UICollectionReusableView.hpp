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

private:
    friend class UICollectionView;
    std::string reuseIdentifier_;
};

}  // namespace UIKit
