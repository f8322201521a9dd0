#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/NSCollectionLayoutBoundarySupplementaryItem.hpp"
#include "platform/uikit/NSCollectionLayoutDimension.hpp"
#include "platform/uikit/NSCollectionLayoutEnvironment.hpp"
#include "platform/uikit/UICollectionLayoutListConfiguration.hpp"

namespace UIKit {

// One section of a compositional layout: a column of full-width rows of one height rule, inside
// its content insets and spaced apart, with boundary items (headers, footers) at its edges. A
// list section takes its rows, separators, background and swipe actions from a list
// configuration: rows size themselves from an estimate of 44 points.
class NSCollectionLayoutSection {
  public:
    explicit NSCollectionLayoutSection(NSCollectionLayoutDimension rowHeight) : rowHeight(rowHeight) {}
    static std::shared_ptr<NSCollectionLayoutSection> make(NSCollectionLayoutDimension rowHeight) {
        return std::make_shared<NSCollectionLayoutSection>(rowHeight);
    }
    static std::shared_ptr<NSCollectionLayoutSection> list(
        const UICollectionLayoutListConfiguration& configuration,
        const NSCollectionLayoutEnvironment& environment);

    NSCollectionLayoutDimension rowHeight;
    NSDirectionalEdgeInsets contentInsets;
    CGFloat interGroupSpacing = 0;
    std::vector<NSCollectionLayoutBoundarySupplementaryItem> boundarySupplementaryItems;
    std::optional<UICollectionLayoutListConfiguration> listConfiguration;
    // The section's own background behind its rows (absent: none).
    std::optional<UIColor> backgroundColor;
    std::optional<UIColor> separatorColor;
};

}  // namespace UIKit
