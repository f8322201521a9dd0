#pragma once

#include <string>

#include "platform/uikit/UIImage.hpp"

// An image asset of the app by its catalogue name ("navigationBar/back"), redrawn at a size and
// tinted; null while the asset is not available.
UIKit::UIImagePtr kitImage(const std::string& name, UIKit::CGSize size, const UIKit::UIColor& tint);
