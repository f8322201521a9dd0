/*
 * Puts the loading controller into a window that starts with touches off and gives the controller
 * a closure to switch them.
 */
#include "src/Views/UIKit/VTLoadingToastWindow.hpp"

using namespace UIKit;

VTLoadingToastWindow::VTLoadingToastWindow(Key, const std::shared_ptr<UIWindowScene>& windowScene)
    : UIWindow(windowScene), vc_(std::make_shared<VTLoadinToastWindowViewController>()) {
    windowLevel = UIWindowLevelAlert;
    setHidden(false);
    setRootViewController(vc_);
    setUserInteractionEnabled(false);
}

std::shared_ptr<VTLoadingToastWindow> VTLoadingToastWindow::make(const std::shared_ptr<UIWindowScene>& windowScene) {
    auto window = std::make_shared<VTLoadingToastWindow>(Key{}, windowScene);
    // The window owns the controller, which keeps the closure, so a strong capture would form a
    // cycle.
    std::weak_ptr<UIView> weak = window;
    window->vc_->setWindowIsUserInteractionEnabled = [weak](bool enabled) {
        if (auto held = weak.lock()) held->setUserInteractionEnabled(enabled);
    };
    return window;
}
