#pragma once

#include <memory>
#include <string>

namespace UIKit {

class UIView;

// An item of a navigation bar. Only custom views are drawn: the bar sizes the view by its intrinsic
// size (or its fitting size) and centres it vertically at its side.
class UIBarButtonItem {
  public:
    explicit UIBarButtonItem(std::shared_ptr<UIView> customView) : customView(std::move(customView)) {}
    static std::shared_ptr<UIBarButtonItem> make(std::shared_ptr<UIView> customView) {
        return std::make_shared<UIBarButtonItem>(std::move(customView));
    }

    std::shared_ptr<UIView> customView;
    std::string identifier;
    bool hidesSharedBackground = false;
    bool sharesBackground = true;
};

}  // namespace UIKit
