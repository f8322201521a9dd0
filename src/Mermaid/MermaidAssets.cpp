/*
 * Fetches an image asset and, if it is absent, logs its name and aborts, so callers need no null
 * check.
 */
#include "src/Mermaid/MermaidAssets.hpp"

#include <cstdlib>

#include "platform/foundation/Log.hpp"

UIKit::UIImagePtr requiredMermaidImage(const ImageAsset& asset) {
    auto image = asset.image();
    if (!image) {
        Foundation::log(Foundation::LogLevel::error, "the image asset " + asset.name + " is missing");
        std::abort();
    }
    return image;
}
