#pragma once

#include <memory>

#include "platform/photos/FileChooserViewController.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIImageView.hpp"

namespace Photos {

class UIImagePickerController;

class UIImagePickerControllerDelegate {
  public:
    virtual ~UIImagePickerControllerDelegate() = default;
    // The photo taken, as the camera hands it (decoded, at most maxPixelSide on its longer side).
    virtual void didFinishPickingImage(UIImagePickerController& picker,
                                       std::shared_ptr<const UIKit::UIImage> image) = 0;
    virtual void didCancel(UIImagePickerController& /*picker*/) {}
};

// The camera, over the whole screen. The desktop has none: taking a photo is choosing a picture
// file, which is decoded and scaled down as a camera photo would be, then shown on the camera's
// screen until the delegate dismisses it. Files larger than maxFileBytes are not offered, since
// they are decoded in memory.
class UIImagePickerController : public FileChooserViewController {
  public:
    static constexpr int maxPixelSide = 4032;
    static constexpr std::uintmax_t maxFileBytes = 50u * 1024 * 1024;

    explicit UIImagePickerController(std::filesystem::path folder = defaultFolder());
    std::string_view className() const override { return "UIImagePickerController"; }

    static std::filesystem::path defaultFolder();
    // The picture of a file as the camera would hand it; null when it does not decode or is too big.
    static std::shared_ptr<const UIKit::UIImage> photo(const std::filesystem::path& file);

    std::weak_ptr<UIImagePickerControllerDelegate> delegate;

  protected:
    void deliver(std::vector<std::filesystem::path> files) override;

  private:
    // The taken photo, shown over the chooser while the delegate decides what follows.
    void showReview(const std::shared_ptr<const UIKit::UIImage>& image);
};

// The view in which the camera shows the photo it has taken, fitted into the camera's screen.
class UIImagePickerReviewImageView : public UIKit::UIImageView {
  public:
    using UIKit::UIImageView::UIImageView;
    std::string_view className() const override { return "PLExpandableImageView"; }
};

}  // namespace Photos
