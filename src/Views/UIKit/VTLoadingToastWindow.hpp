#pragma once

#include "platform/uikit/UIWindow.hpp"
#include "src/Views/UIKit/VTLoadinToastWindowViewController.hpp"

// The loading overlay's own window at alert level: shown at once, never key; while an overlay is
// asked for it swallows every touch, otherwise touches pass to the windows below.
class VTLoadingToastWindow : public UIKit::UIWindow {
public:
    explicit VTLoadingToastWindow(const std::shared_ptr<UIKit::UIWindowScene>& windowScene);
    std::string_view className() const override { return "VTLoadingToastWindow"; }

    const std::shared_ptr<VTLoadinToastWindowViewController>& vc() const { return vc_; }
    // Call once the window is owned by a shared pointer (the facade's factory does).
    void connectController();

private:
    std::shared_ptr<VTLoadinToastWindowViewController> vc_;
};

std::shared_ptr<VTLoadingToastWindow> makeLoadingToastWindow(const std::shared_ptr<UIKit::UIWindowScene>& scene);
