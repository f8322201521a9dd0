#pragma once

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

// One side of a layout size: a share of the container's width or height, a fixed length, or an
// estimate that the element's own preferred size replaces once it has been measured.
struct NSCollectionLayoutDimension {
    enum class Kind { fractionalWidth, fractionalHeight, absolute, estimated };
    Kind kind = Kind::absolute;
    CGFloat value = 0;

    static NSCollectionLayoutDimension fractionalWidth(CGFloat f) { return {Kind::fractionalWidth, f}; }
    static NSCollectionLayoutDimension fractionalHeight(CGFloat f) { return {Kind::fractionalHeight, f}; }
    static NSCollectionLayoutDimension absolute(CGFloat v) { return {Kind::absolute, v}; }
    static NSCollectionLayoutDimension estimated(CGFloat v) { return {Kind::estimated, v}; }

    bool isEstimated() const { return kind == Kind::estimated; }
    // The length in a container of that size (the estimate for an estimated one).
    CGFloat resolve(CGSize container) const {
        switch (kind) {
            case Kind::fractionalWidth:
                return container.width * value;
            case Kind::fractionalHeight:
                return container.height * value;
            case Kind::absolute:
            case Kind::estimated:
                return value;
        }
        return value;
    }
};

struct NSCollectionLayoutSize {
    NSCollectionLayoutDimension widthDimension = NSCollectionLayoutDimension::fractionalWidth(1);
    NSCollectionLayoutDimension heightDimension = NSCollectionLayoutDimension::estimated(44);
};

}  // namespace UIKit
