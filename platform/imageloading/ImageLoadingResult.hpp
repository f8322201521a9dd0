#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImage.hpp"

namespace ImageLoading {

// A downloaded image: the processed image and the bytes it was made from.
struct ImageLoadingResult {
    UIKit::UIImagePtr image;
    Foundation::Data originalData;
    Foundation::URL url;
};

}  // namespace ImageLoading
