#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIMenuElement.hpp"

namespace UIKit {

// A menu: its entries in order.
class UIMenu : public UIMenuElement {
  public:
    UIMenu(std::string title, UIImagePtr image, std::vector<UIMenuElementPtr> children)
        : UIMenuElement(std::move(title), std::move(image)), children(std::move(children)) {}
    static std::shared_ptr<UIMenu> make(std::vector<UIMenuElementPtr> children, std::string title = {},
                                        UIImagePtr image = nullptr) {
        return std::make_shared<UIMenu>(std::move(title), std::move(image), std::move(children));
    }

    std::vector<UIMenuElementPtr> children;
};

}  // namespace UIKit
