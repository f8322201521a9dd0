#pragma once

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIViewController.hpp"

#include <functional>
#include <memory>
#include <vector>

// What deleting the account means, before the final alert: a title, three explanations and one
// confirm button in a bar at the bottom. The content scrolls only when it would be covered by the
// bar. The button deletes nothing; it calls onConfirm. Main thread.
class DeleteAccountConfirmationView : public UIKit::UIViewController {
  public:
    // The page and its bar are at most this wide, centred.
    static constexpr UIKit::CGFloat maxWidth = 540;

    explicit DeleteAccountConfirmationView(std::function<void()> onConfirm)
        : onConfirm_(std::move(onConfirm)) {}
    std::string_view className() const override { return "DeleteAccountConfirmationView"; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<UIKit::UIButton>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UIScrollView>& scrollView() const { return scrollView_; }
    // Subtitle and description of each explanation, in order.
    const std::vector<std::pair<std::shared_ptr<UIKit::UILabel>, std::shared_ptr<UIKit::UILabel>>>& messages()
        const {
        return messages_;
    }
    // The bar's height: the button with its padding.
    UIKit::CGFloat buttonHeight() const { return buttonHeight_; }

  private:
    std::function<void()> onConfirm_;
    std::shared_ptr<UIKit::UIScrollView> scrollView_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::vector<std::pair<std::shared_ptr<UIKit::UILabel>, std::shared_ptr<UIKit::UILabel>>> messages_;
    std::shared_ptr<UIKit::UIView> fade_;
    std::vector<std::shared_ptr<UIKit::UIView>> buttonShadows_;
    std::shared_ptr<UIKit::UIButton> confirmButton_;
    UIKit::CGFloat buttonHeight_ = 0;
};
