#pragma once

#include "src/Views/UIKit/VTButtonLoadingConfig.hpp"

namespace UIKit {
class UILabel;
}

// A title label centred in the button, optionally inset; the button's size is the label's plus
// the inset.
class VTButton::TitleConfig : public VTButton::LoadingConfig, public VTButton::DisableConfig {
public:
    TitleConfig();
    explicit TitleConfig(const UIKit::NSAttributedString& attributedTitle);
    explicit TitleConfig(const Combine::Publisher<UIKit::NSAttributedString>& attributedTitles);

    const std::shared_ptr<UIKit::UILabel>& titleLb() const { return titleLb_; }
    std::optional<UIKit::UIEdgeInsets> inset;

    void receiveAttributedTitle(const UIKit::NSAttributedString& title);

    void attach(VTButton& button) override;
    std::optional<UIKit::CGSize> sizeThatFits(UIKit::CGSize size, const VTButton& button) const override;
    std::optional<UIKit::CGSize> intrinsicContentSize() const override;

private:
    std::shared_ptr<UIKit::UILabel> titleLb_;
    Combine::AnyCancellable titleListener_;
};
