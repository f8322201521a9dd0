#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/ImageCropView.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

class ImageCropViewController;

// The bar under the image: cancel and done, and the buttons a screen may hide (clamp, the two
// rotations, reset). Subclasses make their own done and cancel buttons.
class ImageCropToolbar : public UIView {
  public:
    explicit ImageCropToolbar(const CGRect& frame);
    std::string_view className() const override { return "ImageCropToolbar"; }

    // Made on first use by the factories below.
    UIButton& doneIconButton();
    UIButton& cancelIconButton();
    bool clampButtonHidden = false;
    bool rotateClockwiseButtonHidden = false;
    bool rotateCounterclockwiseButtonHidden = false;
    bool resetButtonHidden = false;
    bool showOnlyIcons = false;

    // Set by the controller: what done and cancel do.
    std::function<void()> doneTapped;
    std::function<void()> cancelTapped;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

  protected:
    virtual std::shared_ptr<UIButton> buildDoneButton();
    virtual std::shared_ptr<UIButton> buildCancelButton();
    // The controller's handling of done or cancel.
    virtual void buttonTapped(UIButton& sender);

  private:
    void install();
    std::shared_ptr<UIButton> done_;
    std::shared_ptr<UIButton> cancel_;
};

// What a crop screen tells its owner.
class ImageCropViewControllerDelegate {
  public:
    virtual ~ImageCropViewControllerDelegate() = default;
    // The crop rectangle is in the pixels of the image as turned; the angle counterclockwise.
    virtual void didCropToImage(ImageCropViewController& controller, std::shared_ptr<const UIImage> image,
                                CGRect cropRect, int angle) = 0;
    virtual void didFinishCancelled(ImageCropViewController& controller, bool cancelled) = 0;
};

// A screen that crops and turns one image: the crop view, a title, and the toolbar. Subclasses
// shape it through the hooks below.
class ImageCropViewController : public UIViewController {
  public:
    explicit ImageCropViewController(std::shared_ptr<const UIImage> image);
    std::string_view className() const override { return "ImageCropViewController"; }

    const std::shared_ptr<const UIImage>& image() const { return image_; }
    ImageCropView& cropView() { return *cropView_; }
    const std::shared_ptr<ImageCropView>& cropViewPointer() const { return cropView_; }
    ImageCropToolbar& toolbar();
    // None until a title is set.
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    void setTitle(std::string title);

    std::weak_ptr<ImageCropViewControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // One counterclockwise quarter turn; the completion says whether it ran.
    void rotateCounterclockwise(std::function<void(bool)> completion);
    void finishDone();
    void finishCancelled();

  protected:
    // The hooks.
    virtual std::shared_ptr<ImageCropToolbar> makeToolbar();
    virtual void adjustCropViewInsets();
    virtual void adjustToolbarInsets() {}
    virtual CGRect frameForToolbar(bool verticalLayout);
    virtual CGRect frameForCropView(bool verticalLayout);
    virtual CGRect frameForTitleLabel(CGSize size, bool verticalLayout);
    virtual void cropViewDidBecomeResettable() {}
    virtual void cropViewDidEndEdit() {}

  private:
    std::shared_ptr<const UIImage> image_;
    std::shared_ptr<ImageCropView> cropView_;
    std::shared_ptr<ImageCropToolbar> toolbar_;
    std::shared_ptr<UILabel> titleLabel_;
    bool finished_ = false;
};

}  // namespace UIKit
