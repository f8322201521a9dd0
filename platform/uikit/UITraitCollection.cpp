/*
 * Keeps the process-wide current traits and overlays partial trait sets on them, and maps content
 * size categories to and from their raw names through one table. Setting the current traits goes
 * through the merge, so fields left unspecified keep their present value. A scope saves the
 * current traits, applies its own and puts the saved ones back when destroyed, so nested scopes
 * must end in reverse order.
 */
#include "platform/uikit/UITraitCollection.hpp"

#include <array>
#include <utility>

namespace UIKit {

namespace {

// Both lookups scan this table, so a category without a row is written as unspecified and its name
// cannot be read back.
constexpr std::array<std::pair<UIContentSizeCategory, std::string_view>, 12> kCategoryNames{{
    {UIContentSizeCategory::extraSmall, "UICTContentSizeCategoryXS"},
    {UIContentSizeCategory::small, "UICTContentSizeCategoryS"},
    {UIContentSizeCategory::medium, "UICTContentSizeCategoryM"},
    {UIContentSizeCategory::large, "UICTContentSizeCategoryL"},
    {UIContentSizeCategory::extraLarge, "UICTContentSizeCategoryXL"},
    {UIContentSizeCategory::extraExtraLarge, "UICTContentSizeCategoryXXL"},
    {UIContentSizeCategory::extraExtraExtraLarge, "UICTContentSizeCategoryXXXL"},
    {UIContentSizeCategory::accessibilityMedium, "UICTContentSizeCategoryAccessibilityM"},
    {UIContentSizeCategory::accessibilityLarge, "UICTContentSizeCategoryAccessibilityL"},
    {UIContentSizeCategory::accessibilityExtraLarge, "UICTContentSizeCategoryAccessibilityXL"},
    {UIContentSizeCategory::accessibilityExtraExtraLarge, "UICTContentSizeCategoryAccessibilityXXL"},
    {UIContentSizeCategory::accessibilityExtraExtraExtraLarge, "UICTContentSizeCategoryAccessibilityXXXL"},
}};

// Starts with all four merged fields specified; since merging never clears one, they stay so.
UITraitCollection& currentStorage() {
    static UITraitCollection current{UIUserInterfaceStyle::light, UIContentSizeCategory::large,
                                     UIUserInterfaceIdiom::phone, 3};
    return current;
}

}  // namespace

std::string_view toRaw(UIContentSizeCategory category) {
    for (const auto& [c, name] : kCategoryNames)
        if (c == category) return name;
    return "_UICTContentSizeCategoryUnspecified";
}

UIContentSizeCategory contentSizeCategoryFromRaw(std::string_view raw) {
    for (const auto& [c, name] : kCategoryNames)
        if (name == raw) return c;
    return UIContentSizeCategory::unspecified;
}

bool isAccessibilityCategory(UIContentSizeCategory category) {
    // Depends on the enum's declaration order: the accessibility sizes must come last, from
    // accessibilityMedium up.
    return category >= UIContentSizeCategory::accessibilityMedium;
}

UITraitCollection UITraitCollection::merged(const UITraitCollection& base) const {
    UITraitCollection r = base;
    if (userInterfaceStyle != UIUserInterfaceStyle::unspecified) r.userInterfaceStyle = userInterfaceStyle;
    if (preferredContentSizeCategory != UIContentSizeCategory::unspecified)
        r.preferredContentSizeCategory = preferredContentSizeCategory;
    if (userInterfaceIdiom != UIUserInterfaceIdiom::unspecified) r.userInterfaceIdiom = userInterfaceIdiom;
    // Zero marks an unset scale: 0 over a base of 3 gives 3, while 2 gives 2.
    if (displayScale != 0) r.displayScale = displayScale;
    return r;
}

// UI state lives on the main thread only, so one process-wide value serves.
const UITraitCollection& UITraitCollection::current() { return currentStorage(); }
void UITraitCollection::setCurrent(const UITraitCollection& traits) {
    currentStorage() = traits.merged(currentStorage());
}

UITraitCollectionScope::UITraitCollectionScope(const UITraitCollection& traits)
    : previous_(UITraitCollection::current()) {
    UITraitCollection::setCurrent(traits);
}
// Restoring through a merge is complete because the saved traits have no unspecified field that
// would let the scope's value remain.
UITraitCollectionScope::~UITraitCollectionScope() { UITraitCollection::setCurrent(previous_); }

}  // namespace UIKit
