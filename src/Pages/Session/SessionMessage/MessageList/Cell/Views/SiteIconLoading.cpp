/*
 * Puts a site's icon into an image view and keeps a placeholder view in step with it: shown as a
 * load starts, hidden once an image arrives, shown again on a real failure.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SiteIconLoading.hpp"

#include "platform/imageloading/ImageViewLoading.hpp"
#include "src/Views/ImageLoading/SVGImageProcessor.hpp"

ImageLoading::ImageLoadOptions siteIconLoadOptions() {
    // Built on first use and shared by each later call, as the options hold only the pointer.
    static const auto processor = std::make_shared<const SVGImageProcessor>(SVGImageProcessor::standardIdentifier);
    ImageLoading::ImageLoadOptions options;
    options.processor = processor;
    return options;
}

void loadSiteIcon(const std::shared_ptr<UIKit::UIImageView>& imageView, const std::optional<Foundation::URL>& url,
                  const std::shared_ptr<UIKit::UIView>& placeholder) {
    if (!imageView) return;
    if (placeholder) placeholder->setHidden(false);
    if (!url) {
        // Supersedes (and so cancels) a running load; the view shows the placeholder alone.
        ImageLoading::setImage(imageView, std::nullopt);
        return;
    }
    // Held weakly, so a slow load does not keep the placeholder alive, and a late result does
    // nothing once it is gone.
    std::weak_ptr<UIKit::UIView> weakPlaceholder = placeholder;
    ImageLoading::setImage(imageView, ImageLoading::ImageResource(*url), nullptr, siteIconLoadOptions(),
                           [weakPlaceholder](std::expected<UIKit::UIImagePtr, ImageLoading::ImageLoadingError> result) {
                               const auto shown = weakPlaceholder.lock();
                               if (!shown) return;
                               // A notCurrentSource error means another load has taken over the
                               // view; that one now governs the placeholder, so it stays
                               // untouched.
                               if (result && *result) {
                                   shown->setHidden(true);
                               } else if (!result && result.error().kind !=
                                                         ImageLoading::ImageLoadingError::Kind::notCurrentSource) {
                                   shown->setHidden(false);
                               }
                           });
}
