/*
 * Hands one long image to the system share sheet through an item source and handles the way the
 * sheet ends. The controller's constructor wraps the image in that source, anchors the sheet to
 * the given view, and installs a handler that records the result before it runs the caller's
 * completion.
 */
#include "src/Pages/Share/ShareImagePreviewActivityViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/events/VTEventShare.hpp"

UIKit::UIActivityItem ShareImagePreviewImageActivityItemSource::placeholderItem() {
    return std::make_shared<const UIKit::UIImage>(1, 1, 1, std::vector<std::uint32_t>{0});
}

std::optional<UIKit::UIActivityItem> ShareImagePreviewImageActivityItemSource::itemForActivityType(
    const std::optional<UIKit::UIActivityType>& type) {
    // This activity gets the image encoded as JPEG at 0.8 and decoded again at the same scale, so
    // its size in points holds. A failed step gives nullopt, not the full image.
    if (type && *type == compressedImageActivity) {
        const auto jpeg = image_->jpegData(0.8);
        if (jpeg.empty()) return std::nullopt;
        auto decoded = UIKit::UIImage::fromRasterData(jpeg, image_->scale());
        if (!decoded) return std::nullopt;
        return UIKit::UIActivityItem(std::move(decoded));
    }
    return UIKit::UIActivityItem(image_);
}

std::optional<UIKit::LPLinkMetadata> ShareImagePreviewImageActivityItemSource::linkMetadata() {
    return UIKit::LPLinkMetadata{Foundation::localizedString("shareImageTitle"), image_};
}

ShareImagePreviewActivityViewController::ShareImagePreviewActivityViewController(
    std::shared_ptr<const UIKit::UIImage> image, const std::shared_ptr<UIKit::UIView>& source,
    std::function<void()> completion)
    : UIActivityViewController(
          {std::make_shared<ShareImagePreviewImageActivityItemSource>(std::move(image))}) {
    sourceView = source;
    if (source) sourceRect = source->bounds();
    completionWithItemsHandler = [completion = std::move(completion)](
                                     std::optional<UIKit::UIActivityType> type, bool completed,
                                     std::optional<std::string> error) {
        // Cancelled and failed activities are recorded too, but the completion runs after a
        // completed one alone.
        VTEvent::trackShareActivityCompletion(type, completed, error, false);
        if (completed && completion) completion();
    };
}
