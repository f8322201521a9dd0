#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

enum class UIUserInterfaceStyle { unspecified, light, dark };
enum class UIUserInterfaceIdiom { unspecified, phone, pad };

// The text-size categories, smallest first; the accessibility sizes follow the standard ones.
enum class UIContentSizeCategory {
    unspecified,
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

// The platform's raw names ("UICTContentSizeCategoryL" and the rest); unknown names give unspecified.
std::string_view toRaw(UIContentSizeCategory category);
UIContentSizeCategory contentSizeCategoryFromRaw(std::string_view raw);
bool isAccessibilityCategory(UIContentSizeCategory category);

// The environment a view is shown in. Unspecified fields are filled from the parent when
// collections are merged down the tree.
struct UITraitCollection {
    UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::unspecified;
    UIContentSizeCategory preferredContentSizeCategory = UIContentSizeCategory::unspecified;
    UIUserInterfaceIdiom userInterfaceIdiom = UIUserInterfaceIdiom::unspecified;
    CGFloat displayScale = 0;

    // Fields set here win; the rest come from base.
    UITraitCollection merged(const UITraitCollection& base) const;

    bool hasDifferentColorAppearance(const UITraitCollection& other) const {
        return userInterfaceStyle != other.userInterfaceStyle;
    }

    // The collection that dynamic colours resolve against while no other is given: it is set
    // while a view tree is drawn or a trait change is delivered.
    static const UITraitCollection& current();
    static void setCurrent(const UITraitCollection& traits);

    friend bool operator==(const UITraitCollection&, const UITraitCollection&) = default;
};

// Sets the current trait collection for a scope and restores the previous one.
class UITraitCollectionScope {
public:
    explicit UITraitCollectionScope(const UITraitCollection& traits);
    ~UITraitCollectionScope();
    UITraitCollectionScope(const UITraitCollectionScope&) = delete;
    UITraitCollectionScope& operator=(const UITraitCollectionScope&) = delete;

private:
    UITraitCollection previous_;
};

}  // namespace UIKit
