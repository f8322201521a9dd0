#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/UIImage.hpp"

namespace UIKit {

// One item of a menu: a title, an optional image and what runs when it is chosen.
struct UIAction {
    std::string title;
    UIImagePtr image;
    std::function<void(const UIAction&)> handler;
};

// A list of actions, shown in order.
struct UIMenu {
    std::string title;
    std::vector<UIAction> children;
};

}  // namespace UIKit
