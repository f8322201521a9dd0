#include "src/foundation/ImageAsset.hpp"

#include <atomic>

namespace {
std::atomic<int> gLookups{0};
}

std::shared_ptr<const UIKit::UIImage> ImageAsset::image() const { return UIKit::UIImage::named(name); }

const Foundation::Bundle& resourceBundle() {
    static const Foundation::Bundle& bundle = [] () -> const Foundation::Bundle& {
        ++gLookups;
        return Foundation::Bundle::main();
    }();
    return bundle;
}

int resourceBundleLookups() { return gLookups.load(); }
