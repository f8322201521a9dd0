#pragma once

#include <memory>

#include "src/Views/UIKit/DispatchWorkItem.hpp"
#include "src/Views/UIKit/VTToastConfig.hpp"
#include "src/Views/UIKit/VTToastView.hpp"

// The full-window view that owns the bubble and its timing: a new toast replaces the text on
// screen and restarts the two-second timer; toasts are never queued.
class VTToastContainerView : public UIKit::UIView {
public:
    static constexpr double displayDuration = 2;
    static constexpr double fadeDuration = 0.2;

    VTToastContainerView();

    const std::shared_ptr<VTToastView>& toastView() const { return toastView_; }
    const std::shared_ptr<DispatchWorkItem>& hideToastDispatchWorkItem() const { return hideToastDispatchWorkItem_; }

    void show(const VTToastConfig& config);
    void hide();

private:
    std::shared_ptr<VTToastView> toastView_;
    std::shared_ptr<DispatchWorkItem> hideToastDispatchWorkItem_;
};
