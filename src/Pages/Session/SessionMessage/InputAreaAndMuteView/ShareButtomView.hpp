#pragma once

#include <functional>
#include <memory>

#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareType.hpp"
#include "src/Views/UIKit/VTButton.hpp"

class MessageViewModel;

// The two share buttons shown instead of the composer while messages are being selected: link
// and long image, side by side when both titles fit in half the width, stacked otherwise.
class ShareButtomView : public UIKit::UIView {
  public:
    enum class Direction { vertical, horizontal };

    ShareButtomView(const std::shared_ptr<MessageViewModel>& viewModel,
                    std::function<void(ShareType)> onCommitShare);
    std::string_view className() const override { return "VTShareButtomView"; }

    std::shared_ptr<VTButton> shareImageButton;
    std::shared_ptr<VTButton> shareLinkButton;
    Direction direction() const { return direction_; }
    bool isEnabled = false;

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;
    void layoutVertically();

  private:
    static std::shared_ptr<VTButton> makeShareImageButton(const std::shared_ptr<MessageViewModel>& viewModel,
                                                          std::function<void()> onTap);
    static std::shared_ptr<VTButton> makeShareLinkButton(std::function<void()> onTap);
    void setDirection(Direction direction);

    Direction direction_ = Direction::horizontal;
    // A width change invalidates the intrinsic size.
    UIKit::CGFloat lastWidth_ = -1;
};
