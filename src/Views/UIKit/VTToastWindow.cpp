#include "src/Views/UIKit/VTToastWindow.hpp"

using namespace UIKit;

VTToastWindow::VTToastWindow(const std::shared_ptr<UIWindowScene>& windowScene)
    : UIWindow(windowScene), toastViewController_(std::make_shared<VTToastViewController>()) {
    windowLevel = UIWindowLevelAlert;
    setRootViewController(toastViewController_);
    setHidden(false);
}

bool VTToastWindow::pointInside(CGPoint point, const UIEvent*) const {
    const auto& bubble = toastViewController_->toastContainerView()->toastView();
    if (bubble->alpha() == 0) return false;
    return bubble->bounds().contains(bubble->convertPointFrom(point, this));
}
