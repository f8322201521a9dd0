#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentStickyable.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/foundation/Themable.hpp"

// The title row of a fragment group: what the model is doing or did, then a small arrow, the text
// and arrow one button that folds or unfolds the group. It shimmers while the model works, stays
// below the chat page's top bar while its group scrolls under it, and fades its page-coloured
// background out at the bottom so that content scrolling under it disappears.
class AgentGroupTitle : public UIKit::UIView, public AgentStickyable, public Themable {
  public:
    explicit AgentGroupTitle(std::function<void()> onTap);
    std::string_view className() const override { return "AgentGroupTitle"; }

    void setTitle(const std::string& text);
    bool sweepAnimation() const { return sweepAnimation_; }
    void setSweepAnimation(bool on);
    void setStickeyEnable(bool enable) { AgentStickyable::setStickeyEnable(*this, enable); }

    // The background's colours for the current theme.
    void updateColors();
    void themeDidChange() override { updateColors(); }

    UIKit::CGSize intrinsicContentSize() const override { return {0, 44}; }
    // Only the text and the arrow take taps: the button is as wide as they are.
    void layoutSubviews() override;
    void didMoveToWindow() override;

    const std::shared_ptr<VTButton>& button() const { return button_; }
    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }
    const std::shared_ptr<UIKit::UIImageView>& indicator() const { return indicator_; }
    const std::string& title() const { return title_; }
    UIKit::CAGradientLayer& gradientLayer() const;

  private:
    void showTitle(const UIKit::UIColor& color);

    std::shared_ptr<VTButton> button_;
    std::shared_ptr<UIKit::UILabel> label_;
    std::shared_ptr<UIKit::UIImageView> indicator_;
    bool sweepAnimation_ = false;
    std::string title_;
};
