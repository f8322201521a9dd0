#include "src/Views/UIKit/KitImages.hpp"

#include "src/foundation/ImageResizing.hpp"

UIKit::UIImagePtr kitImage(const ImageAsset& asset, UIKit::CGSize size, const UIKit::UIColor& tint) {
    const auto image = asset.image();
    if (!image) return nullptr;
    return resized(*image, size)->withTintColor(tint);
}
