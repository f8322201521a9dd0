#pragma once

#include <functional>
#include <optional>

#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIContextualAction.hpp"

namespace UIKit {

// What a list section looks like: rows of the full width that size themselves, with or without
// separators, over an optional background, and the swipe actions each row offers.
struct UICollectionLayoutListConfiguration {
    enum class Appearance { plain, grouped, insetGrouped, sidebar, sidebarPlain };
    using SwipeActionsProvider = std::function<std::optional<UISwipeActionsConfiguration>(IndexPath)>;

    explicit UICollectionLayoutListConfiguration(Appearance appearance = Appearance::plain)
        : appearance(appearance) {}

    Appearance appearance;
    bool showsSeparators = true;
    // Absent: the system background of the appearance; clear is allowed.
    std::optional<UIColor> backgroundColor;
    std::optional<UIColor> separatorColor;
    SwipeActionsProvider leadingSwipeActionsConfigurationProvider;
    SwipeActionsProvider trailingSwipeActionsConfigurationProvider;
};

}  // namespace UIKit
