#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIView.hpp"

// Shows the regular group of buttons when it fits the container's width, else the compact one,
// flush with the container's right edge. It measures again only when its size changes.
class ResponsiveButtonGroupContainer : public UIKit::UIView {
  public:
    ResponsiveButtonGroupContainer(std::shared_ptr<UIKit::UIView> regular,
                                   std::shared_ptr<UIKit::UIView> compact);
    std::string_view className() const override { return "ResponsiveButtonGroupContainer"; }

    UIKit::UIView& regularFlexView() { return *regular_; }
    UIKit::UIView& compactFlexView() { return *compact_; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<UIKit::UIView> regular_;
    std::shared_ptr<UIKit::UIView> compact_;
    std::optional<UIKit::CGSize> lastSize_;
};
