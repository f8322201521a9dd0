#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/imageloading/ImageLoadOptions.hpp"
#include "platform/imageloading/ImageLoadingError.hpp"
#include "platform/imageloading/ImageResource.hpp"
#include "platform/uikit/UIImage.hpp"

#include <expected>

namespace ImageLoading {

// The image of a resource: from the target cache unless the options force a refresh, else
// downloaded, processed and stored in the target cache (memory, and disk) before it is returned.
// Resumes on the caller's executor; cancelling the calling task cancels the download.
Concurrency::Task<std::expected<UIKit::UIImagePtr, ImageLoadingError>> retrieveImage(
    ImageResource resource, ImageLoadOptions options);

}  // namespace ImageLoading
