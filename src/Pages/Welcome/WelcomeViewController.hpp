#pragma once

#include "src/Pages/Login/BaseLoginViewController.hpp"

#include <functional>
#include <memory>

namespace UIKit {
class UIImageView;
}
class AutoStackLayout;
class VTButton;

// The one-time introduction a signed-in user sees before the first chat: the brand mark, a title,
// two short sections and a start button. The start button hands control back once; the caller
// stores that the page was shown and replaces the stack with the chat screen.
class WelcomeViewController final : public BaseLoginViewController {
  public:
    explicit WelcomeViewController(std::function<void()> onBegin);

    std::string_view className() const override { return "WelcomeViewController"; }
    bool isPopGestureEnabled() const override { return false; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<AutoStackLayout>& stack() const { return stack_; }
    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    // The start button, once the view is loaded.
    const std::shared_ptr<VTButton>& startButton() const { return startButton_; }

  private:
    std::shared_ptr<VTButton> makeStartButton();

    std::function<void()> onBegin_;
    std::shared_ptr<AutoStackLayout> stack_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
    std::shared_ptr<VTButton> startButton_;
    bool started_ = false;
};
