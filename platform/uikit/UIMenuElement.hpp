#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIImage.hpp"

namespace UIKit {

// An entry of a menu: an action or a submenu, with its title and image.
class UIMenuElement {
  public:
    UIMenuElement(std::string title, UIImagePtr image) : title(std::move(title)), image(std::move(image)) {}
    virtual ~UIMenuElement() = default;

    std::string title;
    UIImagePtr image;
};

using UIMenuElementPtr = std::shared_ptr<UIMenuElement>;

}  // namespace UIKit
