#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIImage.hpp"

#include <optional>

namespace ImageLoading {

// How an image goes to disk and comes back.
class CacheSerializer {
  public:
    virtual ~CacheSerializer() = default;
    // The bytes to write; nothing when the image cannot be written.
    virtual std::optional<Foundation::Data> data(const UIKit::UIImage& image,
                                                 const std::optional<Foundation::Data>& original) const = 0;
    virtual UIKit::UIImagePtr image(const Foundation::Data& data) const = 0;
};

}  // namespace ImageLoading
