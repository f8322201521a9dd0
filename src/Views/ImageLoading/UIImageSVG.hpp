#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIImage.hpp"
#include "src/Views/ImageLoading/SVGDecodingError.hpp"

#include <expected>

// UIImage's SVG category.
namespace UIImageSVG {

// The image the SVG renderer draws from the bytes, at the drawing's own size.
std::expected<UIKit::UIImagePtr, SVGDecodingError> fromSVG(const Foundation::Data& data);

}  // namespace UIImageSVG
