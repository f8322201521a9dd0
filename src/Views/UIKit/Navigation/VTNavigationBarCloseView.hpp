#pragma once

#include "platform/uikit/UIImageView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarButtonStyle.hpp"

// The close button of sheets and full-screen pages: a 30-point filled circle with a 15-point
// cross, or from system 26 on a 36-point button without a fill; legacy keeps the circle on every
// system. The owner attaches the tap recogniser.
class VTNavigationBarCloseView : public UIKit::UIView {
public:
    VTNavigationBarCloseView(VTNavigationBarButtonStyle style, bool legacy);
    std::string_view className() const override { return "VTNavigationBarCloseView"; }

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UIKit::UIView>& backgroundView() const { return backgroundView_; }

private:
    VTNavigationBarCloseView(VTNavigationBarButtonStyle style, bool legacy, bool newLook);

    std::shared_ptr<UIKit::UIImageView> imageView_;
    std::shared_ptr<UIKit::UIView> backgroundView_;
};
