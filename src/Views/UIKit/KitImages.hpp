#pragma once

#include "platform/uikit/UIImage.hpp"
#include "src/foundation/ImageAsset.hpp"

// An image asset of the app redrawn at a fixed size and tinted; null when the catalogue lacks it.
UIKit::UIImagePtr kitImage(const ImageAsset& asset, UIKit::CGSize size, const UIKit::UIColor& tint);
