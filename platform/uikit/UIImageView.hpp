#pragma once

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

// Shows an image placed by the content mode; template images are filled with the tint.
class UIImageView : public UIView {
public:
    explicit UIImageView(const CGRect& frame = {});
    explicit UIImageView(UIImagePtr image);
    static std::shared_ptr<UIImageView> make(UIImagePtr image = nullptr) { return std::make_shared<UIImageView>(std::move(image)); }
    std::string_view className() const override { return "UIImageView"; }

    const UIImagePtr& image() const { return image_; }
    void setImage(UIImagePtr image);
    UIImagePtr highlightedImage;
    bool isHighlighted = false;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    // Where the image lands in the bounds for the content mode.
    CGRect imageRect() const;
    void draw(CGContext& context, const CGRect& rect) const override;
    std::uint64_t contentVersion() const override;

private:
    UIImagePtr image_;
};

}  // namespace UIKit
