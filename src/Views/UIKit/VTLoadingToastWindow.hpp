#pragma once

#include "platform/uikit/UIWindow.hpp"
#include "src/Views/UIKit/VTLoadinToastWindowViewController.hpp"

// The loading overlay's own window at alert level: shown at once, never key; while an overlay is
// asked for it swallows every touch, otherwise touches pass to the windows below.
class VTLoadingToastWindow : public UIKit::UIWindow {
    struct Key {};

public:
    // The only way to make one: the controller's touch switch needs the window's own pointer.
    static std::shared_ptr<VTLoadingToastWindow> make(const std::shared_ptr<UIKit::UIWindowScene>& windowScene);
    VTLoadingToastWindow(Key, const std::shared_ptr<UIKit::UIWindowScene>& windowScene);
    std::string_view className() const override { return "VTLoadingToastWindow"; }

    const std::shared_ptr<VTLoadinToastWindowViewController>& vc() const { return vc_; }

private:
    std::shared_ptr<VTLoadinToastWindowViewController> vc_;
};
