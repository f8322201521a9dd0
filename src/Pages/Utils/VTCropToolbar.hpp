#pragma once

#include <memory>

#include "platform/uikit/ImageCropViewController.hpp"

// Who hears the crop screen's cancel and done, after the crop controller has handled them.
class VTCropEventHandler {
  public:
    virtual ~VTCropEventHandler() = default;
    virtual void didTapCancel() = 0;
    virtual void didTapDone() = 0;
};

// The crop screen's transparent bar: a round cancel button and a wide "confirm" button, icons only.
class VTCropToolbar : public UIKit::ImageCropToolbar {
  public:
    explicit VTCropToolbar(const UIKit::CGRect& frame);
    std::string_view className() const override { return "VTCropToolbar"; }

    std::weak_ptr<VTCropEventHandler> eventHandler;
    static UIKit::UIColor doneColor();

    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  protected:
    std::shared_ptr<UIKit::UIButton> buildDoneButton() override;
    std::shared_ptr<UIKit::UIButton> buildCancelButton() override;
    void buttonTapped(UIKit::UIButton& sender) override;
};
