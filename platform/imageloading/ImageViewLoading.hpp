#pragma once

#include "platform/imageloading/ImageLoadOptions.hpp"
#include "platform/imageloading/ImageLoadingError.hpp"
#include "platform/imageloading/ImageResource.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIImageView.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace ImageLoading {

using ImageViewCompletion = std::function<void(std::expected<UIKit::UIImagePtr, ImageLoadingError>)>;

// Loads a resource into an image view, on the main actor. The placeholder is shown at once and stays
// when the load fails or there is no resource. A later call for the same view supersedes this one:
// its download is cancelled and its image never shown (its completion gets notCurrentSource). The
// view is held weakly. The completion, when given, runs once on the main actor.
void setImage(const std::shared_ptr<UIKit::UIImageView>& imageView, std::optional<ImageResource> resource,
              UIKit::UIImagePtr placeholder = nullptr, ImageLoadOptions options = {},
              ImageViewCompletion completion = nullptr);

}  // namespace ImageLoading
