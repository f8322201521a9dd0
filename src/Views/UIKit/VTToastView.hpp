#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "src/Views/UIKit/ShadowView.hpp"
#include "src/Views/UIKit/VTToastConfig.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// The toast bubble: one or two centred lines on a dark rounded card with three soft shadows.
class VTToastView : public UIKit::UIView, public DynamicTextSize {
public:
    struct Layout {
        UIKit::CGFloat defaultHeight = 50;
        UIKit::CGFloat horizontalPadding = 16;
        UIKit::CGFloat contentSecondaryContentSpacing = 2;
        UIKit::CGFloat iconContentSpacing = 10;
        UIKit::CGFloat cornerRadius = 16;
        UIKit::CGFloat iconContainerSize = 24;
        UIKit::CGFloat iconSize = 28;
    };

    VTToastView();
    std::string_view className() const override { return "VTToastView"; }

    const Layout layout;
    VTToastConfig::Level level = VTToastConfig::Level::info;
    std::optional<std::string> text;
    std::optional<std::string> secondaryContent;

    const std::shared_ptr<UIKit::UIStackView>& vStack() const { return vStack_; }
    const std::shared_ptr<UIKit::UIView>& iconContainerView() const { return iconContainerView_; }
    const std::shared_ptr<UIKit::UIImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<UIKit::UILabel>& contentView() const { return contentView_; }
    const std::shared_ptr<UIKit::UIStackView>& iconAndContentView() const { return iconAndContentView_; }
    const std::shared_ptr<UIKit::UILabel>& secondaryContentView() const { return secondaryContentView_; }
    const std::vector<std::shared_ptr<ShadowView>>& shadowViews() const { return shadowViews_; }

    void updateIcon();
    void updateContent();
    void contentSizeCategoryDidChange() override { updateContent(); }

private:
    void setUp();
    std::shared_ptr<UIKit::UIStackView> vStack_;
    std::shared_ptr<UIKit::UIView> iconContainerView_;
    std::shared_ptr<UIKit::UIImageView> iconView_;
    std::shared_ptr<UIKit::UILabel> contentView_;
    std::shared_ptr<UIKit::UIStackView> iconAndContentView_;
    std::shared_ptr<UIKit::UILabel> secondaryContentView_;
    std::vector<std::shared_ptr<ShadowView>> shadowViews_;
};

std::shared_ptr<VTToastView> makeToastView();
