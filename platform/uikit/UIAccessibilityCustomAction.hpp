#pragma once

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

// An extra action assistive technologies offer on an element; the handler reports success.
class UIAccessibilityCustomAction {
  public:
    using Handler = std::function<bool(UIAccessibilityCustomAction&)>;
    UIAccessibilityCustomAction(std::string name, Handler handler)
        : name(std::move(name)), handler(std::move(handler)) {}
    static std::shared_ptr<UIAccessibilityCustomAction> make(std::string name, Handler handler) {
        return std::make_shared<UIAccessibilityCustomAction>(std::move(name), std::move(handler));
    }

    std::string name;
    Handler handler;

    bool perform() { return handler ? handler(*this) : false; }
};

}  // namespace UIKit
