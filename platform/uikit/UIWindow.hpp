#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UIWindowScene;
class GestureDispatcher;
enum class UITouchPhase;
enum class UIEventButtonMask;

using UIWindowLevel = double;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

// The root of a view tree. Windows start hidden; showing one makes its root controller appear.
class UIWindow : public UIView {
public:
    explicit UIWindow(const CGRect& frame);
    // A window of a scene, covering the screen.
    explicit UIWindow(const std::shared_ptr<UIWindowScene>& scene);
    ~UIWindow() override;

    std::string_view className() const override { return "UIWindow"; }

    UIWindowLevel windowLevel = UIWindowLevelNormal;

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    std::shared_ptr<UIWindowScene> windowScene() const { return scene_.lock(); }
    void setWindowScene(const std::shared_ptr<UIWindowScene>& scene);

    bool isHidden() const { return UIView::isHidden(); }
    void setHidden(bool hidden);
    bool isKeyWindow() const;
    void makeKey();
    void makeKeyAndVisible();
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    UIEdgeInsets safeAreaInsets() const override;

    // Lays out and tells every view of a style or text-size change of the screen or scene.
    void traitEnvironmentDidChange();

    // Touch input in window coordinates (the host's mouse, or tests), by touch id.
    void sendTouch(int id, UITouchPhase phase, CGPoint point, double timestamp);
    // The same with the pointer buttons that make it (a secondary click).
    void sendTouch(int id, UITouchPhase phase, CGPoint point, double timestamp, UIEventButtonMask buttons);
    // Time passing for long presses and multi-taps.
    void advanceTouchTime(double timestamp);

    // The controller on top: the deepest presented one.
    std::shared_ptr<UIViewController> topPresentedViewController() const;

protected:
    UITraitCollection rootTraitCollection() const override;

private:
    void showRootView();
    std::shared_ptr<UIViewController> root_;
    std::weak_ptr<UIWindowScene> scene_;
    std::unique_ptr<GestureDispatcher> dispatcher_;
};

}  // namespace UIKit
