#pragma once

#include "platform/imageloading/StorageExpiration.hpp"

#include <memory>
#include <optional>

namespace ImageLoading {

class AsyncRequestModifier;
class ImageCache;
class ImageDownloader;
class ImageProcessor;

// How one image is loaded. Absent members take the shared defaults.
struct ImageLoadOptions {
    // Never answer from a cache without asking the server.
    bool forceRefresh = false;
    std::shared_ptr<ImageDownloader> downloader;
    // Runs before the request goes out and may send a changed copy of it.
    std::shared_ptr<AsyncRequestModifier> requestModifier;
    // The cache read from and written to.
    std::shared_ptr<ImageCache> targetCache;
    // How long the decoded image stays in memory; the memory storage's own lifetime when absent.
    std::optional<StorageExpiration> memoryCacheExpiration;
    // The default processor (the bytes decoded as they are) when absent.
    std::shared_ptr<const ImageProcessor> processor;
};

}  // namespace ImageLoading
