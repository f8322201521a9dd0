#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UIButton;

// A menu shown beside a view, over the rest of its window, until one of its items is chosen or a
// touch lands outside it. One menu shows at a time: presenting another ends the one before.
// Choosing an item ends the menu and then runs the item's handler. Main thread only.
class UIContextMenuInteraction : public std::enable_shared_from_this<UIContextMenuInteraction> {
  public:
    struct Callbacks {
        std::function<void()> willDisplay;
        std::function<void()> willEnd;
    };

    // Nothing shows (and null comes back) when the source is not in a window or the menu is empty.
    static std::shared_ptr<UIContextMenuInteraction> present(UIMenu menu, UIView& source,
                                                             Callbacks callbacks = {});
    // The menu on screen, if any.
    static std::shared_ptr<UIContextMenuInteraction> presented();

    const UIMenu& menu() const { return menu_; }
    // The card with one row per item, in the window.
    const std::shared_ptr<UIView>& menuView() const { return card_; }
    const std::vector<std::shared_ptr<UIButton>>& rows() const { return rows_; }

    void choose(std::size_t index);
    void dismiss();

    UIContextMenuInteraction(UIMenu menu, Callbacks callbacks);

  private:
    void show(UIView& source);

    UIMenu menu_;
    Callbacks callbacks_;
    std::shared_ptr<UIView> overlay_;
    std::shared_ptr<UIView> card_;
    std::vector<std::shared_ptr<UIButton>> rows_;
    bool ended_ = false;
};

}  // namespace UIKit
