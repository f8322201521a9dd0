#pragma once

#include <string>

#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/UIColor.hpp"
#include <optional>

namespace UIKit {

enum class UICollectionElementCategory { cell, supplementaryView, decorationView };

inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where a layout puts one cell or supplementary view.
struct UICollectionViewLayoutAttributes {
    UICollectionElementCategory category = UICollectionElementCategory::cell;
    std::string elementKind;  // for supplementary views
    IndexPath indexPath;
    CGRect frame;
    CGAffineTransform transform;
    CGFloat alpha = 1;
    int zIndex = 0;
    bool isHidden = false;
    // The height is an estimate: the view is asked for its preferred size once configured.
    bool selfSizing = false;
    // Decoration views the collection view draws itself (separators, section backgrounds).
    std::optional<UIColor> decorationColor;

    static UICollectionViewLayoutAttributes forCell(IndexPath indexPath) {
        UICollectionViewLayoutAttributes a;
        a.indexPath = indexPath;
        return a;
    }
    static UICollectionViewLayoutAttributes forDecorationView(std::string kind, IndexPath indexPath) {
        UICollectionViewLayoutAttributes a;
        a.category = UICollectionElementCategory::decorationView;
        a.elementKind = std::move(kind);
        a.indexPath = indexPath;
        return a;
    }
    static UICollectionViewLayoutAttributes forSupplementaryView(std::string kind, IndexPath indexPath) {
        UICollectionViewLayoutAttributes a;
        a.category = UICollectionElementCategory::supplementaryView;
        a.elementKind = std::move(kind);
        a.indexPath = indexPath;
        return a;
    }
};

}  // namespace UIKit
