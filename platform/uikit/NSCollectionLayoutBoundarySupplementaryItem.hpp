#pragma once

#include <string>

#include "platform/uikit/NSCollectionLayoutDimension.hpp"

namespace UIKit {

// Where a boundary item sits on its section.
enum class NSRectAlignment {
    none,
    top,
    topLeading,
    leading,
    bottomLeading,
    bottom,
    bottomTrailing,
    trailing,
    topTrailing
};

// A header or footer of a compositional section: its size, the supplementary kind the data source
// is asked for, its edge, and whether it stays in view at the top while its section scrolls under
// it (up to the section's end).
struct NSCollectionLayoutBoundarySupplementaryItem {
    NSCollectionLayoutSize layoutSize;
    std::string elementKind;
    NSRectAlignment alignment = NSRectAlignment::top;
    bool pinToVisibleBounds = false;
    int zIndex = 0;

    NSCollectionLayoutBoundarySupplementaryItem(NSCollectionLayoutSize size, std::string kind,
                                                NSRectAlignment edge)
        : layoutSize(size), elementKind(std::move(kind)), alignment(edge) {}
    bool isFooter() const {
        return alignment == NSRectAlignment::bottom || alignment == NSRectAlignment::bottomLeading ||
               alignment == NSRectAlignment::bottomTrailing;
    }
};

}  // namespace UIKit
