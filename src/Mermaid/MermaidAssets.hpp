#pragma once

#include "platform/uikit/UIImage.hpp"
#include "src/foundation/ImageAsset.hpp"

// An image the Mermaid views cannot do without: it ships with the app, so a missing one stops the
// program.
UIKit::UIImagePtr requiredMermaidImage(const ImageAsset& asset);
