#pragma once

#include <functional>
#include <memory>

#include "platform/photos/UIActivityViewController.hpp"
#include "platform/uikit/UIImage.hpp"

// What the share sheet of a long image is given: the image, and its own metadata for the header.
class ShareImagePreviewImageActivityItemSource : public UIKit::UIActivityItemSource {
  public:
    // The one messaging timeline that takes a compressed picture instead of the image.
    static constexpr const char* compressedImageActivity = "com.tencent.xin.sharetimeline";

    explicit ShareImagePreviewImageActivityItemSource(std::shared_ptr<const UIKit::UIImage> image)
        : image_(std::move(image)) {}
    const std::shared_ptr<const UIKit::UIImage>& image() const { return image_; }

    UIKit::UIActivityItem placeholderItem() override;
    std::optional<UIKit::UIActivityItem> itemForActivityType(
        const std::optional<UIKit::UIActivityType>& type) override;
    std::optional<UIKit::LPLinkMetadata> linkMetadata() override;

  private:
    std::shared_ptr<const UIKit::UIImage> image_;
};

// The system share sheet of a long image; a completed activity runs the completion.
class ShareImagePreviewActivityViewController : public UIKit::UIActivityViewController {
  public:
    ShareImagePreviewActivityViewController(std::shared_ptr<const UIKit::UIImage> image,
                                            const std::shared_ptr<UIKit::UIView>& sourceView,
                                            std::function<void()> completion);
    std::string_view className() const override { return "ShareImagePreviewActivityViewController"; }
};
