/*
 * Stores the bar's items and title view, and after every set marks the navigation controller's
 * view for a new layout.
 */
#include "platform/uikit/UINavigationItem.hpp"

#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UINavigationController.hpp"

namespace UIKit {

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    left_ = std::move(item);
    changed();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    right_ = std::move(item);
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view) {
    title_ = std::move(view);
    changed();
}

const std::string& UINavigationItem::title() const { return owner_.title; }

void UINavigationItem::changed() {
    auto* navigation = owner_.navigationController();
    // An owner outside a navigation controller just keeps the value, and a view not yet loaded is
    // not loaded for it.
    if (!navigation) return;
    if (auto view = navigation->viewIfLoaded()) view->setNeedsLayout();
}

}  // namespace UIKit
