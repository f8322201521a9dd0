#pragma once

#include "platform/imageloading/ImageProcessItem.hpp"
#include "platform/uikit/UIImage.hpp"

#include <string>

namespace ImageLoading {

struct ImageLoadOptions;

// Turns downloaded bytes (or an image) into the image to show. Processed images are cached under
// the cache key joined with the identifier, so two processors never share an entry.
class ImageProcessor {
  public:
    virtual ~ImageProcessor() = default;
    // Empty for the default processor, whose images are cached under the plain key.
    virtual const std::string& identifier() const = 0;
    // Nothing when the item cannot be made into an image. Called off the main thread.
    virtual UIKit::UIImagePtr process(const ImageProcessItem& item,
                                      const ImageLoadOptions& options) const = 0;
};

// The key a processed image is cached under.
inline std::string processedCacheKey(const std::string& key, const std::string& processorIdentifier) {
    return processorIdentifier.empty() ? key : key + "@" + processorIdentifier;
}

}  // namespace ImageLoading
