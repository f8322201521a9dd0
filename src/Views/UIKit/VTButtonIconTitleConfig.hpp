#pragma once

#include <string>

#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/VTButtonLoadingConfig.hpp"

namespace UIKit {
class UILabel;
class UIImageView;
}

// An optional icon and a title side by side in a stack centred in the button. The label may drop
// out for good when the button is too narrow for it.
class VTButton::IconTitleConfig : public VTButton::LoadingConfig, public VTButton::DisableConfig {
public:
    IconTitleConfig(std::string title, UIKit::UIColor titleColor, UIKit::UIFontPtr font, int numberOfLines = 1);

    std::optional<std::pair<std::shared_ptr<UIKit::UIImageView>, UIKit::CGSize>> image;
    const std::shared_ptr<UIKit::UILabel>& lb() const { return lb_; }
    std::string title;
    UIKit::UIColor titleColor;
    UIKit::UIFontPtr baseFont;
    const std::shared_ptr<AutoStackLayout>& contentView() const { return contentView_; }
    UIKit::UIEdgeInsets inset = UIKit::UIEdgeInsets::all(12);
    UIKit::CGFloat iconPadding = 4;
    bool hideLabelIfCompact = false;
    bool showLable = true;

    void rebuildContent();

    void attach(VTButton& button) override;
    void layoutSubviews(VTButton& button) override;
    std::optional<UIKit::CGSize> sizeThatFits(UIKit::CGSize size, const VTButton& button) const override;
    std::optional<UIKit::CGSize> intrinsicContentSize() const override;

private:
    std::shared_ptr<UIKit::UILabel> lb_;
    std::shared_ptr<AutoStackLayout> contentView_;
};
