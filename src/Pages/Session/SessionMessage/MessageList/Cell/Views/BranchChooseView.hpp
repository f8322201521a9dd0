#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseMessageOperationBar.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"

// "2/3" between a previous and a next arrow: steps through the sibling answers (or prompts) of one
// parent, and keeps itself under the finger while the list shows the new path.
class BranchChooseView : public UIKit::UIView {
  public:
    explicit BranchChooseView(std::shared_ptr<BaseMessageOperationBar::Coordinator> vm);
    std::string_view className() const override { return "BranchChooseView"; }

    // Reads the parent's current branch again; nothing while the parent is gone.
    void refresh();
    // One branch back (-1) or forward (+1).
    void switchBranch(int step);

    bool leftEnable() const { return leftEnable_; }
    bool rightEnable() const { return rightEnable_; }
    void setLeftEnable(bool enable);
    void setRightEnable(bool enable);
    const UIKit::UILabel& label() const { return *lb_; }
    VTImageButton& leftImage() { return *leftImage_; }
    VTImageButton& rightImage() { return *rightImage_; }

    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;

  private:
    std::shared_ptr<VTImageButton> makeArrow(const char* asset, const char* accessibilityKey, int step,
                                             UIKit::CGFloat offset);
    void restTint(VTImageButton& arrow);

    const std::shared_ptr<BaseMessageOperationBar::Coordinator> vm_;
    bool leftEnable_ = true;
    bool rightEnable_ = true;
    std::shared_ptr<VTImageButton> leftImage_;
    std::shared_ptr<VTImageButton> rightImage_;
    const std::shared_ptr<UIKit::UILabel> lb_ = UIKit::UILabel::make();
};

// The index of the parent's current child among its branches; the last one when there is no
// current child or it is not a branch.
std::size_t currentBranchIndex(const AppModels::Message& parent);
