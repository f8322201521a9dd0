#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/EditingContainerView.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"

// The bar above the prompt field while a sent message is edited: a caption and a round cancel
// button. Collapsed (alpha 0, height 0) or shown (alpha 1, 48 pt); the composer switches it.
class EditingView : public UIKit::UIView {
  public:
    explicit EditingView(std::function<void()> onCancel);
    std::string_view className() const override { return "VTEditingView"; }

    const std::shared_ptr<UIKit::UILabel> lb = UIKit::UILabel::make();
    const std::shared_ptr<VTImageButton> cancelBtn;
    const std::shared_ptr<EditingContainerView> containerView = std::make_shared<EditingContainerView>();
    UIKit::NSLayoutConstraintPtr heightConstraintShow;
    UIKit::NSLayoutConstraintPtr heightConstraintHide;

    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;
};
