/*
 * Folds three kinds of failure, a returned error, a null image and a thrown standard exception,
 * into one SVGDecodingError, so callers test a single result.
 */
#include "src/Views/ImageLoading/UIImageSVG.hpp"

#include <exception>

namespace UIImageSVG {

namespace {

SVGDecodingError failure(std::string exception) {
    SVGDecodingError error;
    error.userInfo.emplace("exception", std::move(exception));
    return error;
}

}  // namespace

std::expected<UIKit::UIImagePtr, SVGDecodingError> fromSVG(const Foundation::Data& data) {
    try {
        auto image = UIKit::UIImage::fromSVGData(data.vector());
        if (!image) return std::unexpected(failure(image.error()));
        // Keeps the promise that a value handed out is a real image.
        if (!*image) return std::unexpected(failure("the renderer gave no image"));
        return *image;
    } catch (const std::exception& raised) {
        return std::unexpected(failure(raised.what()));
    }
}

}  // namespace UIImageSVG
