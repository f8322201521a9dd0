#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/UIMenuElement.hpp"

namespace UIKit {

enum class UIMenuElementAttributes : unsigned { none = 0, disabled = 1, destructive = 2, hidden = 4 };
inline UIMenuElementAttributes operator|(UIMenuElementAttributes a, UIMenuElementAttributes b) {
    return static_cast<UIMenuElementAttributes>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool contains(UIMenuElementAttributes set, UIMenuElementAttributes a) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(a)) != 0;
}

enum class UIMenuElementState { off, on };

// A menu entry that runs its handler when chosen; one that is on shows a check mark. Destructive entries show in red; disabled ones
// are greyed and cannot be chosen; hidden ones are left out.
class UIAction : public UIMenuElement {
  public:
    using Handler = std::function<void(UIAction&)>;

    UIAction(std::string title, std::shared_ptr<const UIImage> image, Handler handler)
        : UIMenuElement(std::move(title), std::move(image)), handler(std::move(handler)) {}
    static std::shared_ptr<UIAction> make(
        std::string title, std::shared_ptr<const UIImage> image, Handler handler,
        UIMenuElementAttributes attributes = UIMenuElementAttributes::none) {
        auto action = std::make_shared<UIAction>(std::move(title), std::move(image), std::move(handler));
        action->attributes = attributes;
        return action;
    }

    UIMenuElementAttributes attributes = UIMenuElementAttributes::none;
    UIMenuElementState state = UIMenuElementState::off;
    Handler handler;

    void perform() {
        if (handler) handler(*this);
    }
};

}  // namespace UIKit
