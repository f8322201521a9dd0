/*
 * Picks the bytes that go to disk and decodes them on the way back, through one instance shared by
 * the process.
 */
#include "platform/imageloading/DefaultCacheSerializer.hpp"

namespace ImageLoading {

const std::shared_ptr<const DefaultCacheSerializer>& DefaultCacheSerializer::shared() {
    static const std::shared_ptr<const DefaultCacheSerializer> serializer =
        std::make_shared<DefaultCacheSerializer>();
    return serializer;
}

std::optional<Foundation::Data> DefaultCacheSerializer::data(
    const UIKit::UIImage& image, const std::optional<Foundation::Data>& original) const {
    // Empty bytes count as missing, so the image is encoded instead; nullopt is left for an image
    // whose PNG comes out empty.
    if (original && !original->isEmpty()) return original;
    auto png = image.pngData();
    if (png.empty()) return std::nullopt;
    return Foundation::Data(std::move(png));
}

UIKit::UIImagePtr DefaultCacheSerializer::image(const Foundation::Data& data) const {
    return UIKit::UIImage::fromData(data.vector());
}

}  // namespace ImageLoading
