#pragma once

#include "platform/foundation/URL.hpp"
#include "platform/imageloading/ImageViewLoading.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIImageView.hpp"

#include <memory>
#include <string>

// The key of an image's stored entity tag in the app-wide key-value store: "etag-cache-key-" and
// the URL's absolute string, so two spellings of one address have two tags.
std::string etagCacheKey(const Foundation::URL& url);

// Loads an image whose address stays while its content
// changes (the user's avatar). Every load asks the server, conditionally when a tag is stored and
// the bytes are still on disk; a 304 shows those bytes and writes nothing. A failed load leaves the
// placeholder; nothing is reported.
void setEtagImage(const std::shared_ptr<UIKit::UIImageView>& imageView, const Foundation::URL& url,
                  UIKit::UIImagePtr placeholder = nullptr);

// The same load, telling `completion` (on the main actor) how it ended; for tests.
void setEtagImage(const std::shared_ptr<UIKit::UIImageView>& imageView, const Foundation::URL& url,
                  UIKit::UIImagePtr placeholder, ImageLoading::ImageViewCompletion completion);
