#pragma once

#include "platform/imageloading/CacheSerializer.hpp"

#include <memory>

namespace ImageLoading {

// Writes the downloaded bytes as they came (PNG for an image without them) and decodes them back.
class DefaultCacheSerializer final : public CacheSerializer {
  public:
    static const std::shared_ptr<const DefaultCacheSerializer>& shared();

    std::optional<Foundation::Data> data(const UIKit::UIImage& image,
                                         const std::optional<Foundation::Data>& original) const override;
    UIKit::UIImagePtr image(const Foundation::Data& data) const override;
};

}  // namespace ImageLoading
