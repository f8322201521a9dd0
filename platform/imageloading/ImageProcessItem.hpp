#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIImage.hpp"

#include <variant>

namespace ImageLoading {

// What a processor is given: an image already decoded, or the downloaded bytes.
using ImageProcessItem = std::variant<UIKit::UIImagePtr, Foundation::Data>;

}  // namespace ImageLoading
