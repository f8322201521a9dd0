#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIAlertAction.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

class UIButton;
class UILabel;
class UITextField;

enum class UIAlertControllerStyle { actionSheet, alert };

// The system alert: a title, a message and buttons for its actions on a card in the middle of a
// dimmed screen, presented modally over whatever shows. Choosing an action dismisses the alert
// (animated) and then runs the action's handler. Both styles are drawn as the alert.
class UIAlertController : public UIViewController {
  public:
    UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                      UIAlertControllerStyle preferredStyle);
    static std::shared_ptr<UIAlertController> make(std::optional<std::string> title,
                                                   std::optional<std::string> message,
                                                   UIAlertControllerStyle preferredStyle) {
        return std::make_shared<UIAlertController>(std::move(title), std::move(message), preferredStyle);
    }
    std::string_view className() const override { return "UIAlertController"; }

    // The title is the controller's `title` (empty: none).
    std::optional<std::string> message;
    UIAlertControllerStyle preferredStyle() const { return preferredStyle_; }

    // Actions show in the order added, except that the cancel action (one at most: a second is
    // refused with a log line) goes first of two and last of more.
    void addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

    // A text field under the texts (alert style only), handed to the handler to be set up; the
    // first one takes the focus when the alert appears.
    void addTextField(const std::function<void(UITextField&)>& configurationHandler = {});
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

    // The button that shows the action once the view is loaded (tests, the host).
    std::shared_ptr<UIButton> buttonFor(const UIAlertAction& action) const;
    // The card that holds the texts and the buttons.
    std::shared_ptr<UIView> cardView() const { return card_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    struct ActionRow {
        std::shared_ptr<UIAlertAction> action;
        std::shared_ptr<UIButton> button;
        std::shared_ptr<UIView> separator;  // along the top, or between two side by side
    };

    void choose(const std::shared_ptr<UIAlertAction>& action);
    std::vector<const ActionRow*> displayOrder() const;
    void addRow(const std::shared_ptr<UIAlertAction>& action);

    UIAlertControllerStyle preferredStyle_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIView> card_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> messageLabel_;
    std::vector<ActionRow> rows_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    bool choosing_ = false;
};

}  // namespace UIKit
