#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIAction.hpp"

namespace UIKit {

// A titled list of entries; a nested menu shows its entries in a group of their own.
class UIMenu : public UIMenuElement {
  public:
    UIMenu(std::string title, std::vector<std::shared_ptr<UIMenuElement>> children)
        : UIMenuElement(std::move(title), nullptr), children(std::move(children)) {}
    static std::shared_ptr<UIMenu> make(std::string title,
                                        std::vector<std::shared_ptr<UIMenuElement>> children) {
        return std::make_shared<UIMenu>(std::move(title), std::move(children));
    }

    std::vector<std::shared_ptr<UIMenuElement>> children;

    // The actions, nested menus included, in order, without the hidden ones.
    std::vector<std::shared_ptr<UIAction>> flattenedActions() const {
        std::vector<std::shared_ptr<UIAction>> out;
        for (const auto& c : children) {
            if (auto a = std::dynamic_pointer_cast<UIAction>(c)) {
                if (!contains(a->attributes, UIMenuElementAttributes::hidden)) out.push_back(a);
            } else if (auto m = std::dynamic_pointer_cast<UIMenu>(c)) {
                const auto inner = m->flattenedActions();
                out.insert(out.end(), inner.begin(), inner.end());
            }
        }
        return out;
    }
};

}  // namespace UIKit
