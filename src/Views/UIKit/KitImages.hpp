#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"
#include "src/foundation/ImageAsset.hpp"

// An icon of the app's catalogue redrawn at a fixed size, in an image view that tints it with a
// palette colour; the tint is resolved when drawn, so the icon follows light and dark. The view
// is empty when the catalogue lacks the asset.
std::shared_ptr<UIKit::UIImageView> makeKitIcon(const ImageAsset& asset, UIKit::CGSize size,
                                                const UIKit::UIColor& tint);
