#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/imageloading/AsyncRequestModifier.hpp"

#include <functional>
#include <optional>
#include <string>

// Makes an image request conditional: with a stored tag and the image's bytes still in the shared
// default cache's disk storage, it hands the bytes to the downloader's delegate and sends a copy of
// the request with "If-None-Match". Otherwise the request goes out unchanged.
class ETagModifier final : public ImageLoading::AsyncRequestModifier {
  public:
    ETagModifier(std::optional<std::string> etag, std::string imageCacheKey,
                 std::function<void(Foundation::Data)> setImageCacheToDownloader)
        : etag(std::move(etag)),
          imageCacheKey(std::move(imageCacheKey)),
          setImageCacheToDownloader(std::move(setImageCacheToDownloader)) {}

    std::optional<std::string> etag;
    std::string imageCacheKey;
    // Callable from any thread.
    std::function<void(Foundation::Data)> setImageCacheToDownloader;

    Concurrency::Task<Net::URLRequest> modified(Net::URLRequest request) override;
};
