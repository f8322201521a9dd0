#pragma once

#include "platform/imageloading/ImageLoadingError.hpp"

#include <expected>

namespace ImageLoading {

// The outcome of storing an image: the memory part always succeeds; the disk part may fail, and
// succeeds at once when the image was not meant for disk.
struct CacheStoreResult {
    std::expected<void, ImageLoadingError> diskCacheResult;
};

}  // namespace ImageLoading
