#pragma once

#include "platform/foundation/URL.hpp"

#include <string>
#include <utility>

namespace ImageLoading {

// Where an image comes from and the key it is cached under.
struct ImageResource {
    // The cache key is the URL's absolute string.
    explicit ImageResource(Foundation::URL url)
        : downloadURL(std::move(url)), cacheKey(downloadURL.absoluteString()) {}
    ImageResource(Foundation::URL url, std::string key)
        : downloadURL(std::move(url)), cacheKey(std::move(key)) {}

    Foundation::URL downloadURL;
    std::string cacheKey;
};

}  // namespace ImageLoading
