#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UIButton;

// How the rows draw; unset fields keep the menu's own look (title in the label colour at 17,
// second line at 13, the image at the trailing edge).
struct MenuRowLook {
    bool imageLeading = false;
    UIFontPtr titleFont;
    std::optional<UIColor> titleColor;
    UIFontPtr subtitleFont;
    std::optional<UIColor> subtitleColor;
};

// A button's menu shown as its primary action: beside the button, over the rest of its window, until
// one of its entries is chosen or a touch lands outside it. One menu shows at a time: presenting another ends the one before.
// Choosing an item ends the menu and then runs the item's handler. Main thread only.
class UIButtonMenuPresentation : public std::enable_shared_from_this<UIButtonMenuPresentation> {
  public:
    struct Callbacks {
        std::function<void()> willDisplay;
        std::function<void()> willEnd;
    };
    using RowLook = MenuRowLook;

    // Nothing shows (and null comes back) when the source is not in a window or the menu is empty.
    static std::shared_ptr<UIButtonMenuPresentation> present(std::shared_ptr<UIMenu> menu, UIView& source,
                                                             Callbacks callbacks = {}, RowLook look = {});
    // The menu on screen, if any.
    static std::shared_ptr<UIButtonMenuPresentation> presented();

    const UIMenu& menu() const { return *menu_; }
    // The card with one row per item, in the window.
    const std::shared_ptr<UIView>& menuView() const { return card_; }
    const std::vector<std::shared_ptr<UIButton>>& rows() const { return rows_; }

    void choose(std::size_t index);
    void dismiss();

    UIButtonMenuPresentation(std::shared_ptr<UIMenu> menu, Callbacks callbacks, RowLook look = {});

  private:
    void show(UIView& source);

    std::shared_ptr<UIMenu> menu_;
    // The entries shown, in order (nested menus flattened, hidden ones left out).
    std::vector<std::shared_ptr<UIAction>> actions_;
    Callbacks callbacks_;
    RowLook look_;
    std::shared_ptr<UIView> overlay_;
    std::shared_ptr<UIView> card_;
    std::vector<std::shared_ptr<UIButton>> rows_;
    bool ended_ = false;
};

}  // namespace UIKit
