#pragma once

#include "platform/uikit/UIImage.hpp"

// The image drawn into exactly size (the aspect ratio is not kept), at the screen's scale.
std::shared_ptr<const UIKit::UIImage> resized(const UIKit::UIImage& image, UIKit::CGSize size);
