#pragma once

#include <memory>

#include "platform/uikit/ImageCropViewController.hpp"
#include "src/Pages/Utils/VTCropToolbar.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"

// The crop screen of a camera photo before it becomes an attachment: the crop box over the photo on
// black, a rotate button at the top left, a short guide over the image, and the bar with cancel and
// "confirm". It reports its use as the analytics events of image editing. Main actor.
class VTCropViewController : public UIKit::ImageCropViewController, public VTCropEventHandler {
  public:
    explicit VTCropViewController(std::shared_ptr<const UIKit::UIImage> image);
    std::string_view className() const override { return "VTCropViewController"; }

    const std::shared_ptr<VTImageButton>& rotateButton() const { return rotateButton_; }
    bool cropGuideRemoved() const { return cropGuideRemoved_; }
    const std::shared_ptr<UIKit::UILabel>& cropGuideLabel() const { return cropGuideLabel_; }

    // Moves the photo from where the picker showed it (in this screen's coordinates) into the crop
    // area, then shows the guide.
    void animateIn(UIKit::CGRect from);
    // The guide, shortly, unless it was removed for good.
    void showCropGuide();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // VTCropEventHandler
    void didTapCancel() override;
    void didTapDone() override;

  protected:
    std::shared_ptr<UIKit::ImageCropToolbar> makeToolbar() override;
    void adjustCropViewInsets() override;
    void adjustToolbarInsets() override {}
    UIKit::CGRect frameForToolbar(bool verticalLayout) override;
    UIKit::CGRect frameForCropView(bool verticalLayout) override;
    UIKit::CGRect frameForTitleLabel(UIKit::CGSize size, bool verticalLayout) override;
    void cropViewDidBecomeResettable() override;
    void cropViewDidEndEdit() override;

  private:
    void setupAppearance();
    void rotateCounterclockwiseTapped();
    void displayCropGuide();
    void fadeOutCropGuide(bool finished, const std::shared_ptr<UIKit::UILabel>& label);
    void hideCropGrid();
    UIKit::CGRect imageFrameInView();
    std::int64_t elapsedMilliseconds() const;

    std::shared_ptr<VTImageButton> rotateButton_;
    double startEditDate_ = 0;
    bool cropGuideRemoved_ = false;
    std::shared_ptr<UIKit::UILabel> cropGuideLabel_;
};
