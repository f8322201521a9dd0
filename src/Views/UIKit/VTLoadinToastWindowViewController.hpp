#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/DispatchWorkItem.hpp"
#include "src/Views/UIKit/VTLoadingToastOptions.hpp"
#include "src/Views/UIKit/VTLoadingToastView.hpp"

// The loading window's root: the full-screen mask, the card and the timing of show and hide.
class VTLoadinToastWindowViewController : public UIKit::UIViewController {
public:
    static constexpr double fadeDuration = 0.24;

    VTLoadinToastWindowViewController();

    const std::shared_ptr<UIKit::UIView>& maskView() const { return maskView_; }
    const std::shared_ptr<VTLoadingToastView>& loadingView() const { return loadingView_; }
    const std::shared_ptr<DispatchWorkItem>& dispatchWorkItem() const { return dispatchWorkItem_; }
    // Set by the window: turns its touch handling on or off.
    std::function<void(bool)> setWindowIsUserInteractionEnabled;

    void viewDidLoad() override;
    void show(std::optional<std::string> content, const std::vector<VTLoadingToastOptions>& options = {});
    void hide();

private:
    void setWindowTouches(bool enabled) const;

    std::shared_ptr<UIKit::UIView> maskView_;
    std::shared_ptr<VTLoadingToastView> loadingView_;
    std::shared_ptr<DispatchWorkItem> dispatchWorkItem_;
    // Counts shows, so that a hide's fade that ends after a newer show leaves the window blocking.
    std::uint64_t showGeneration_ = 0;
};
