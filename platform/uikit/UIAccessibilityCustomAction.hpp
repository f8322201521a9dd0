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

// What an element is to assistive technologies.
enum class UIAccessibilityTraits : unsigned {
    none = 0,
    button = 1 << 0,
    link = 1 << 1,
    header = 1 << 2,
    selected = 1 << 3,
    staticText = 1 << 4,
    image = 1 << 5,
};
inline UIAccessibilityTraits operator|(UIAccessibilityTraits a, UIAccessibilityTraits b) {
    return static_cast<UIAccessibilityTraits>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool contains(UIAccessibilityTraits set, UIAccessibilityTraits t) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(t)) != 0;
}

}  // namespace UIKit
