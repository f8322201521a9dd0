#include "src/Views/UIKit/VTLoadingToastWindow.hpp"

using namespace UIKit;

VTLoadingToastWindow::VTLoadingToastWindow(const std::shared_ptr<UIWindowScene>& windowScene)
    : UIWindow(windowScene), vc_(std::make_shared<VTLoadinToastWindowViewController>()) {
    windowLevel = UIWindowLevelAlert;
    setHidden(false);
    setRootViewController(vc_);
    setUserInteractionEnabled(false);
}

void VTLoadingToastWindow::connectController() {
    std::weak_ptr<UIView> weak = weak_from_this();
    vc_->setWindowIsUserInteractionEnabled = [weak](bool enabled) {
        if (auto window = weak.lock()) window->setUserInteractionEnabled(enabled);
    };
}

std::shared_ptr<VTLoadingToastWindow> makeLoadingToastWindow(const std::shared_ptr<UIWindowScene>& scene) {
    auto window = std::make_shared<VTLoadingToastWindow>(scene);
    window->connectController();
    return window;
}
