#pragma once

#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"

class VTToastViewController : public UIKit::UIViewController {
public:
    VTToastViewController() : toastContainerView_(std::make_shared<VTToastContainerView>()) {}
    const std::shared_ptr<VTToastContainerView>& toastContainerView() const { return toastContainerView_; }
    void loadView() override { setView(toastContainerView_); }

private:
    std::shared_ptr<VTToastContainerView> toastContainerView_;
};
