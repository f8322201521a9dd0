#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/UIMenuElement.hpp"

namespace UIKit {

// A menu entry that runs its handler when chosen.
class UIAction : public UIMenuElement {
  public:
    using Handler = std::function<void(UIAction&)>;

    UIAction(std::string title, UIImagePtr image, Handler handler)
        : UIMenuElement(std::move(title), std::move(image)), handler(std::move(handler)) {}
    static std::shared_ptr<UIAction> make(std::string title, UIImagePtr image, Handler handler) {
        return std::make_shared<UIAction>(std::move(title), std::move(image), std::move(handler));
    }

    // What choosing the entry does.
    void perform() {
        if (handler) handler(*this);
    }

    Handler handler;
};

}  // namespace UIKit
