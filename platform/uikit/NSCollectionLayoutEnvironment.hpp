#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

// What a section provider is told about the space its sections go into.
struct NSCollectionLayoutEnvironment {
    CGSize containerSize;
    // The container less the collection view's adjusted content insets.
    CGSize effectiveContentSize;
    UITraitCollection traitCollection;
};

}  // namespace UIKit
