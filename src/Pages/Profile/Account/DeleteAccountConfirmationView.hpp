#pragma once

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIViewController.hpp"

#include <functional>
#include <memory>
#include <vector>

// What deleting the account means, before the final alert: a title, three explanations and one
// confirm button at the bottom. The button deletes nothing; it calls onConfirm. Main thread.
class DeleteAccountConfirmationView : public UIKit::UIViewController {
  public:
    explicit DeleteAccountConfirmationView(std::function<void()> onConfirm)
        : onConfirm_(std::move(onConfirm)) {}
    std::string_view className() const override { return "DeleteAccountConfirmationView"; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<UIKit::UIButton>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UIScrollView>& scrollView() const { return scrollView_; }

  private:
    std::function<void()> onConfirm_;
    std::shared_ptr<UIKit::UIScrollView> scrollView_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    // Subtitle and description of each explanation, in order.
    std::vector<std::pair<std::shared_ptr<UIKit::UILabel>, std::shared_ptr<UIKit::UILabel>>> messages_;
    std::shared_ptr<UIKit::UIButton> confirmButton_;
};
