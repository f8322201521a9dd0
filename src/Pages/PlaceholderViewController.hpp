#pragma once

#include "platform/uikit/UIViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIButton;
class UILabel;
}  // namespace UIKit

// A screen that only says which screen it stands for, with at most one action. The screens that
// are still to be built take their place under their own names.
class PlaceholderViewController : public UIKit::UIViewController {
  public:
    struct Action {
        std::string title;
        std::function<void()> run;
    };

    PlaceholderViewController(std::string heading, std::string detail,
                              std::optional<Action> action = std::nullopt);

    void viewDidLoad() override;

    const std::string& heading() const { return heading_; }
    const std::string& detail() const { return detail_; }
    // The action's button, once the view is loaded (none without an action).
    const std::shared_ptr<UIKit::UIButton>& actionButton() const { return button_; }
    void runAction();

  private:
    std::string heading_;
    std::string detail_;
    std::optional<Action> action_;
    std::shared_ptr<UIKit::UIButton> button_;
};
