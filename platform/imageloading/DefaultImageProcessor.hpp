#pragma once

#include "platform/imageloading/ImageProcessor.hpp"

#include <memory>

namespace ImageLoading {

// Decodes the bytes as they are (PNG, JPEG, SVG); an image passes unchanged.
class DefaultImageProcessor final : public ImageProcessor {
  public:
    static const std::shared_ptr<const DefaultImageProcessor>& shared();

    const std::string& identifier() const override;
    UIKit::UIImagePtr process(const ImageProcessItem& item, const ImageLoadOptions& options) const override;
};

}  // namespace ImageLoading
