#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URL.hpp"
#include "platform/imageloading/ImageLoadOptions.hpp"
#include "platform/uikit/UIImageView.hpp"

// Site icons of search results come through the shared image loader and cache, raster or SVG.
ImageLoading::ImageLoadOptions siteIconLoadOptions();

// Loads the icon into the view (cancelling the view's running load), with `placeholder` shown until
// the icon is there; it stays when there is no icon or the load fails.
void loadSiteIcon(const std::shared_ptr<UIKit::UIImageView>& imageView, const std::optional<Foundation::URL>& url,
                  const std::shared_ptr<UIKit::UIView>& placeholder);
