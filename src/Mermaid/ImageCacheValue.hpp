#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIImage.hpp"

// A decoded diagram in the cache, with the source it was rendered from.
struct ImageCacheValue {
    std::shared_ptr<const UIKit::UIImage> image;
    std::string content;
};
