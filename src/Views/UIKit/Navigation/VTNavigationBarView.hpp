#pragma once

#include <functional>

#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"

// The bar of sheets: a centred title and a close button, 56 points high.
class VTNavigationBarView : public UIKit::UIView {
public:
    static constexpr UIKit::CGFloat height = 56;

    VTNavigationBarView(const std::string& title, std::function<void()> onClose);
    // Creates the bar with its close tap wired.
    static std::shared_ptr<VTNavigationBarView> make(const std::string& title, std::function<void()> onClose);
    std::string_view className() const override { return "VTNavigationBarView"; }

    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<VTNavigationBarCloseView>& closeView() const { return closeView_; }
    std::function<void()> onClose;

private:
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::shared_ptr<VTNavigationBarCloseView> closeView_;
};
