#pragma once

#include "platform/imageloading/ImageProcessor.hpp"

#include <string>

// Decodes site icons: raster formats first, SVG second. SVG bytes that do not render are reported
// to monitoring as "ios_svg_error" with the bytes in Base64, and give no image.
class SVGImageProcessor final : public ImageLoading::ImageProcessor {
  public:
    // What every caller names it, so that its images have their own cache entries.
    static constexpr const char* standardIdentifier = "com.vantorel.svgprocessor";

    explicit SVGImageProcessor(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const override { return identifier_; }
    UIKit::UIImagePtr process(const ImageLoading::ImageProcessItem& item,
                              const ImageLoading::ImageLoadOptions& options) const override;

  private:
    std::string identifier_;
};
