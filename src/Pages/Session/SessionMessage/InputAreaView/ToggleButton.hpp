#pragma once

#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ChatOperation.hpp"
#include "src/Views/UIKit/VTButton.hpp"

// A pill-shaped switch for one chat operation: icon and label, blue while on, grey while it cannot
// be chosen. Redraws on every signal of its operation; its group decides how much it shows.
class ToggleButton : public VTButton {
  public:
    enum class DisplayMode { fontSize14, fontSize12, fontSize10, iconOnly };

    explicit ToggleButton(std::shared_ptr<ChatOperation> operation);
    std::string_view className() const override { return "VTToggleButton"; }

    std::optional<DisplayMode> displayMode;
    const std::shared_ptr<UIKit::UILabel> label = UIKit::UILabel::make();
    const std::shared_ptr<UIKit::UIImageView> icon = UIKit::UIImageView::make();
    const std::shared_ptr<ChatOperation> operation;

    // Rebuilds the subviews and constraints for displayMode.
    virtual void applyDisplayMode();
    // Redraws from the operation's state.
    virtual void refreshAppearance();

    // The icon's side at the current text size: 16 at Large.
    static UIKit::CGFloat iconSide();
    // The operation's icon at iconSide(), drawn in the view's tint.
    static UIKit::UIImagePtr iconImage(bool isSearch);

    void layoutSubviews() override;
    void themeDidChange() override;
    void contentSizeCategoryDidChange() override;

  private:
    // Ends with the button, so it may hold the button itself.
    Combine::AnyCancellable updateListener_;
};
