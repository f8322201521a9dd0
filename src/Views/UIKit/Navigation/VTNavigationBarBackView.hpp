#pragma once

#include "platform/uikit/UIImageView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarButtonStyle.hpp"

// The back button of the app's navigation bars: a 30-point filled circle with a small chevron, or
// from system 26 on a 36-point button without a fill. The owner attaches the tap recogniser.
class VTNavigationBarBackView : public UIKit::UIView {
public:
    explicit VTNavigationBarBackView(VTNavigationBarButtonStyle style);
    std::string_view className() const override { return "VTNavigationBarBackView"; }

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UIKit::UIView>& backgroundView() const { return backgroundView_; }

private:
    VTNavigationBarBackView(VTNavigationBarButtonStyle style, bool newLook);

    std::shared_ptr<UIKit::UIImageView> imageView_;
    std::shared_ptr<UIKit::UIView> backgroundView_;
};
