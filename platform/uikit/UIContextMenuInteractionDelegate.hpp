#pragma once

#include <memory>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIContextMenuConfiguration.hpp"
#include "platform/uikit/UIContextMenuInteractionAnimating.hpp"
#include "platform/uikit/UITargetedPreview.hpp"

namespace UIKit {

class UIContextMenuInteraction;

class UIContextMenuInteractionDelegate {
  public:
    virtual ~UIContextMenuInteractionDelegate() = default;
    // The menu for a press at a point of the interaction's view; none: no menu opens.
    virtual std::shared_ptr<UIContextMenuConfiguration> configurationForMenuAtLocation(
        UIContextMenuInteraction& interaction, CGPoint location) = 0;
    // The view lifted while the menu opens (absent: the interaction's view).
    virtual std::shared_ptr<UITargetedPreview> previewForHighlightingMenu(
        UIContextMenuInteraction& /*interaction*/, const UIContextMenuConfiguration& /*configuration*/) {
        return nullptr;
    }
    // The view the preview returns to while the menu closes (absent: the interaction's view).
    virtual std::shared_ptr<UITargetedPreview> previewForDismissingMenu(
        UIContextMenuInteraction& /*interaction*/, const UIContextMenuConfiguration& /*configuration*/) {
        return nullptr;
    }
    virtual void willDisplayMenu(UIContextMenuInteraction& /*interaction*/,
                                 const UIContextMenuConfiguration& /*configuration*/,
                                 UIContextMenuInteractionAnimating* /*animator*/) {}
    virtual void willEndForConfiguration(UIContextMenuInteraction& /*interaction*/,
                                         const UIContextMenuConfiguration& /*configuration*/,
                                         UIContextMenuInteractionAnimating* /*animator*/) {}
};

}  // namespace UIKit
