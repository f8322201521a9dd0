#pragma once

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIImage.hpp"
#include "src/Views/UIKit/VTButton.hpp"

namespace UIKit {
class UIImageView;
}

// An aspect-fit image whose side grows with the text size (the body style's ratio to Large).
class VTButton::ScaledImageConfig : public VTButton::Config {
public:
    ScaledImageConfig(UIKit::UIImagePtr image, UIKit::CGFloat baseSize, UIKit::UIEdgeInsets insets);

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    UIKit::UIImagePtr image;
    UIKit::CGFloat baseSize;
    UIKit::UIEdgeInsets insets;

    void update(UIKit::UIImagePtr image, UIKit::CGFloat baseSize, UIKit::UIEdgeInsets insets);
    static UIKit::CGFloat scaleFactor();

    void attach(VTButton& button) override;
    void contentSizeCategoryDidChange(VTButton& button) override;
    std::optional<UIKit::CGSize> sizeThatFits(UIKit::CGSize size, const VTButton& button) const override;
    std::optional<UIKit::CGSize> intrinsicContentSize() const override;

private:
    void resize();
    std::shared_ptr<UIKit::UIImageView> imageView_;
    std::weak_ptr<UIKit::UIView> btn_;
    UIKit::NSLayoutConstraintPtr sizeConstraint_;
    UIKit::NSLayoutConstraintPtr heightConstraint_;
};
