/*
 * Builds an alert-level window around a new controller, which gets both exit callbacks before the
 * window is shown, so that an exit begun right after construction finds them in place.
 */
#include "src/Pages/Login/Captcha/HCaptchaWindow.hpp"

#include "src/Pages/Login/Captcha/HCaptchaWindowViewController.hpp"

HCaptchaWindow::HCaptchaWindow(const std::shared_ptr<UIKit::UIWindowScene>& windowScene,
                               std::function<void()> onExit, std::function<void()> onExited)
    : UIKit::UIWindow(windowScene), vc(std::make_shared<HCaptchaWindowViewController>()) {
    windowLevel = UIKit::UIWindowLevelAlert;
    vc->onExit = std::move(onExit);
    vc->onExited = std::move(onExited);
    setRootViewController(vc);
    setBackgroundColor(UIKit::UIColor::clear());
    setHidden(false);
    setUserInteractionEnabled(true);
}
