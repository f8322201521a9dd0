#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

// The loading row of a diagram area: a turning icon above "mermaidInlineLoading". The icon turns
// only while the row is shown and in a window, and starts again when the app comes back.
class MermaidLoadingView : public UIKit::UIView {
  public:
    MermaidLoadingView();
    // The font of the row's text.
    static UIKit::UIFontPtr textFont();
    std::string_view className() const override { return "MermaidLoadingView"; }

    UIKit::UIImageView& loading() { return *loading_; }
    UIKit::UILabel& label() { return *label_; }

    // Turns the icon unless it is turning, the row is hidden or out of a window.
    void startAnimatingIfNeeded();
    // Replaces any turn with a new endless one.
    void startAnimating();
    void stopAnimating();

    void didMoveToWindow() override;
    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

    static constexpr const char* animationKey = "loading";

  private:
    std::shared_ptr<UIKit::UIImageView> loading_;
    std::shared_ptr<UIKit::UILabel> label_;
    std::vector<Foundation::NotificationCenter::Observation> cancels_;
};
