#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIImage.hpp"

namespace UIKit {

// An entry of a menu: an action, or a menu of its own.
class UIMenuElement {
  public:
    UIMenuElement(std::string title, std::shared_ptr<const UIImage> image)
        : title(std::move(title)), image(std::move(image)) {}
    virtual ~UIMenuElement() = default;

    std::string title;
    // A second line under the title; none when empty.
    std::string subtitle;
    std::shared_ptr<const UIImage> image;
};

using UIMenuElementPtr = std::shared_ptr<UIMenuElement>;

}  // namespace UIKit
