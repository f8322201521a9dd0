#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIMenu.hpp"

namespace UIKit {

class UIViewController;

// What a context menu shows: its menu, made when the menu opens, and optionally a controller
// whose view is the preview (without one the targeted view itself is lifted).
class UIContextMenuConfiguration {
  public:
    using PreviewProvider = std::function<std::shared_ptr<UIViewController>()>;
    using ActionProvider =
        std::function<std::shared_ptr<UIMenu>(const std::vector<std::shared_ptr<UIMenuElement>>&)>;

    UIContextMenuConfiguration(std::optional<std::string> identifier, PreviewProvider previewProvider,
                               ActionProvider actionProvider)
        : identifier(std::move(identifier)),
          previewProvider(std::move(previewProvider)),
          actionProvider(std::move(actionProvider)) {}
    static std::shared_ptr<UIContextMenuConfiguration> make(std::optional<std::string> identifier,
                                                            PreviewProvider previewProvider,
                                                            ActionProvider actionProvider) {
        return std::make_shared<UIContextMenuConfiguration>(std::move(identifier), std::move(previewProvider),
                                                            std::move(actionProvider));
    }

    const std::optional<std::string> identifier;
    const PreviewProvider previewProvider;
    const ActionProvider actionProvider;
};

}  // namespace UIKit
