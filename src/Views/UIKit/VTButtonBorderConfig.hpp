#pragma once

#include "platform/uikit/UIColor.hpp"
#include "src/Views/UIKit/VTButton.hpp"

// A 1-point layer border in a palette colour, repainted when light and dark switch.
class VTButton::BorderConfig : public VTButton::Config {
public:
    explicit BorderConfig(UIKit::UIColor borderColor) : borderColor(std::move(borderColor)) {}

    UIKit::UIColor borderColor;
    UIKit::CGFloat borderWidth = 1;

    void attach(VTButton& button) override;
    void themeDidChange(VTButton& button) override;

private:
    void paint(VTButton& button) const;
    std::weak_ptr<UIKit::UIView> btn_;
};
