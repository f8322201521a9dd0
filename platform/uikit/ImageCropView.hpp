#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UIPanGestureRecognizer;

// The grid over the crop box: its outline always, its thirds only while the grid shows.
class ImageCropOverlayView : public UIView {
  public:
    ImageCropOverlayView();
    std::string_view className() const override { return "ImageCropOverlayView"; }
    bool isGridHidden() const { return gridHidden_; }
    void setGridHidden(bool hidden, bool animated);
    void layoutSubviews() override;

  private:
    bool gridHidden_ = true;
    std::vector<std::shared_ptr<UIView>> lines_;
    std::vector<std::shared_ptr<UIView>> outline_;
};

// An image with a crop box over it. The image is fitted into the region left by the margin and
// the crop-region insets; the box starts as the whole image and is dragged by its edges and
// corners (or moved by its inside), always within the image. Quarter turns rotate the image.
class ImageCropView : public UIView {
  public:
    explicit ImageCropView(std::shared_ptr<const UIImage> image);
    std::string_view className() const override { return "ImageCropView"; }

    const std::shared_ptr<const UIImage>& image() const { return image_; }
    // Around the crop region, in points.
    CGFloat cropViewPadding = 20;
    UIEdgeInsets cropRegionInsets;
    bool alwaysShowCroppingGrid = false;
    bool resetAspectRatioEnabled = true;
    bool translucencyAlwaysHidden = false;
    bool allowsImageZooming = true;
    bool gridOverlayPanning = true;

    // The image as shown, in this view's coordinates.
    CGRect imageViewFrame() const { return imageFrame_; }
    CGRect cropBoxFrame() const { return cropBox_; }
    void setCropBoxFrame(CGRect frame);
    // The crop box in the pixels of the image as turned.
    CGRect imageCropFrame() const;
    // The quarter turns, as degrees counterclockwise: 0, 90, 180 or 270.
    int angle() const { return angle_; }
    // The image size as turned, in pixels.
    CGSize rotatedImagePixelSize() const;
    bool canBeReset() const { return canBeReset_; }

    const std::shared_ptr<ImageCropOverlayView>& gridOverlayView() const { return overlay_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    bool croppingViewsHidden() const { return croppingViewsHidden_; }
    void setCroppingViewsHidden(bool hidden, bool animated);
    void setGridOverlayHidden(bool hidden, bool animated);

    // One counterclockwise quarter turn; the box becomes the whole turned image.
    void rotateImageNinetyDegreesCounterclockwise(bool animated, std::function<void(bool)> completion);
    // The pixels under the crop box, turned as shown.
    std::shared_ptr<const UIImage> croppedImage() const;

    // Told once when the crop is first changed, and after each drag of the box.
    std::function<void()> onBecameResettable;
    std::function<void()> onEditEnded;

    void layoutSubviews() override;

  private:
    void handlePan(UIPanGestureRecognizer& pan);
    void refit();
    std::shared_ptr<const UIImage> rotatedImage() const;

    std::shared_ptr<const UIImage> image_;
    std::shared_ptr<const UIImage> shownImage_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<ImageCropOverlayView> overlay_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    CGRect imageFrame_;
    CGRect cropBox_;
    CGRect dragStartBox_;
    unsigned dragEdges_ = 0;
    CGSize laidOutSize_;
    int angle_ = 0;
    bool canBeReset_ = false;
    bool croppingViewsHidden_ = false;
};

}  // namespace UIKit
