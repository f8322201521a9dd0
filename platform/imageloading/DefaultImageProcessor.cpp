/*
 * Turns an item, either bytes or a finished image, into an image, through one instance shared by
 * the process.
 */
#include "platform/imageloading/DefaultImageProcessor.hpp"

namespace ImageLoading {

const std::shared_ptr<const DefaultImageProcessor>& DefaultImageProcessor::shared() {
    static const std::shared_ptr<const DefaultImageProcessor> processor =
        std::make_shared<DefaultImageProcessor>();
    return processor;
}

const std::string& DefaultImageProcessor::identifier() const {
    static const std::string none;
    return none;
}

UIKit::UIImagePtr DefaultImageProcessor::process(const ImageProcessItem& item,
                                                 const ImageLoadOptions&) const {
    // Returns the pointer already held in the item, so the pixels are not decoded again.
    if (const auto* image = std::get_if<UIKit::UIImagePtr>(&item)) return *image;
    // Must follow the check above: std::get throws when the item does not hold bytes.
    return UIKit::UIImage::fromData(std::get<Foundation::Data>(item).vector());
}

}  // namespace ImageLoading
