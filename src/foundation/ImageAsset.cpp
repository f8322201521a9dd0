#include "src/foundation/ImageAsset.hpp"

std::shared_ptr<const UIKit::UIImage> ImageAsset::image() const { return UIKit::UIImage::named(name); }

const Foundation::Bundle& resourceBundle() {
    // Found once; the catalogue lives in the app's own bundle.
    static const Foundation::Bundle& bundle = Foundation::Bundle::main();
    return bundle;
}
