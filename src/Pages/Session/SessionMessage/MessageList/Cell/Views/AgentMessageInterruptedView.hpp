#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseMessageOperationBar.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/foundation/Themable.hpp"

// The strip under a cut-off answer: a framed row with a warning, a text and a "retry" capsule that
// resumes it, or a lone "continue" capsule that asks the service to go on.
class AgentMessageInterruptedView : public UIKit::UIView, public Themable {
  public:
    struct Style {
        // Absent: the lone capsule (normal); present: the framed row with this text (message).
        std::optional<std::string> message;
        static Style normal() { return {}; }
        static Style withMessage(std::string text) { return {std::move(text)}; }
        friend bool operator==(const Style&, const Style&) = default;
    };
    using Action = AppModels::InterruptedBarAction;
    struct Config {
        Style style;
        Action action = Action::resume;
        friend bool operator==(const Config&, const Config&) = default;
    };

    explicit AgentMessageInterruptedView(std::weak_ptr<BaseMessageOperationBar::Coordinator> vm);
    std::string_view className() const override { return "AgentMessageInterruptedView"; }

    // None hides the view; an equal config changes nothing.
    void configure(std::optional<Config> config);
    const std::optional<Config>& config() const { return config_; }
    void handleTap();

    VTButton& horizontalContainer() { return *horizontalContainer_; }
    VTButton& hActionButton() { return *hActionButton_; }
    UIKit::UIImageView& warningIcon() { return *hWarningIcon_; }
    VTButton& standaloneActionButton() { return *standaloneActionButton_; }
    const UIKit::UILabel& hMessageLabel() const { return *hMessageLabel_; }

    void themeDidChange() override { applyBorders(); }

  private:
    std::shared_ptr<VTButton> makeActionButton(bool inHorizontal);
    void setupLayout();
    void applyStyle(const Style& style);
    void applyAction(Action action, const Style& style);
    void applyBorders();

    std::optional<Config> config_;
    std::weak_ptr<BaseMessageOperationBar::Coordinator> vm_;
    std::shared_ptr<VTButton> horizontalContainer_;
    std::shared_ptr<UIKit::UIView> hMessageContainer_;
    std::shared_ptr<UIKit::UIImageView> hWarningIcon_;
    std::shared_ptr<UIKit::UILabel> hMessageLabel_;
    std::shared_ptr<VTButton> hActionButton_;
    std::shared_ptr<VTButton> standaloneActionButton_;
};
