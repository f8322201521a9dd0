#pragma once

#include "platform/uikit/UIWindow.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"

// The toast's own window at alert level: shown at once, never key, and it takes touches only on
// the visible bubble so the app below stays usable.
class VTToastWindow : public UIKit::UIWindow {
public:
    explicit VTToastWindow(const std::shared_ptr<UIKit::UIWindowScene>& windowScene);
    std::string_view className() const override { return "VTToastWindow"; }

    const std::shared_ptr<VTToastViewController>& toastViewController() const { return toastViewController_; }
    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;

private:
    std::shared_ptr<VTToastViewController> toastViewController_;
};
