#include "src/Views/UIKit/KitImages.hpp"

#include <algorithm>

UIKit::UIImagePtr kitImage(const std::string& name, UIKit::CGSize size, const UIKit::UIColor& tint) {
    // Catalogue folders are flattened in the resources folder ("navigationBar/back" is
    // "navigationBar_back").
    std::string flat = name;
    std::replace(flat.begin(), flat.end(), '/', '_');
    auto image = UIKit::UIImage::named(flat);
    if (!image) return nullptr;
    return image->resized(size)->withTintColor(tint);
}
