#pragma once

#include <memory>

#include "platform/uikit/UILongPressGestureRecognizer.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"

class ContextMenuGestureDelegate;

// A message row of either role. It builds its context menu anew at every press. On systems that
// let a row present its own menu, a press on the row shows it at the finger; elsewhere the list
// offers the same menu with a lifted preview.
class BaseMessageCell : public UIKit::UITableViewCell {
  public:
    BaseMessageCell();
    ~BaseMessageCell() override;

    // Whether rows present their menus themselves rather than through the list.
    static bool presentsOwnContextMenu();

    virtual std::shared_ptr<MessageCellDelegate> delegate() const = 0;
    virtual void setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) = 0;

    // The menu for the row now; none when the row offers none.
    virtual std::shared_ptr<UIKit::UIMenu> buildMenu() = 0;
    virtual bool canShowContextMenu() { return buildMenu() != nullptr; }
    virtual void contextMenuWillShow() {}
    virtual void contextMenuDidEnd() {}
    virtual void reportMenuShown() {}
    // The view a press zooms; none for a row that does not zoom.
    virtual UIKit::UIView* zoomTargetView() { return nullptr; }

    void prepareForReuse() override;
    // Shows the row's menu at a point of the content view; nothing when the row offers none.
    void showContextMenu(UIKit::CGPoint location);

    const std::shared_ptr<UIKit::UILongPressGestureRecognizer>& contextMenuGesture() const {
        return contextMenuGesture_;
    }
    const std::shared_ptr<UIKit::UILongPressGestureRecognizer>& menuZoomEffectGesture() const {
        return menuZoomEffectGesture_;
    }
    // A click with the pointer's secondary button, which shows the menu at the pointer.
    const std::shared_ptr<UIKit::UITapGestureRecognizer>& secondaryTapGesture() const {
        return secondaryTapGesture_;
    }
    // The anchor of the latest menu shown at a finger.
    const std::shared_ptr<UIKit::UIView>& menuButton() const { return menuButton_; }

  protected:
    // For the live rows, once they are built (share rows have no menu).
    void installContextMenuGestures();

    // Follows the list's edit mode into `into` (emptied first): every edited message (none outside
    // edit mode) reaches the handler of this cell, which the subscription holds weakly.
    template <class Cell>
    void followEditing(Combine::Cancellables& into,
                       void (Cell::*handler)(const std::shared_ptr<AppModels::Message>&)) {
        into.clear();
        const auto list = delegate();
        if (!list) return;
        std::weak_ptr<Cell> weak = std::static_pointer_cast<Cell>(shared_from_this());
        list->observeEditingMessage(into,
                                    [weak, handler](const std::shared_ptr<AppModels::Message>& editing) {
                                        if (const auto self = weak.lock()) (self.get()->*handler)(editing);
                                    });
    }

  private:
    void resetZoom();
    void restoreContextMenuState();

    std::shared_ptr<ContextMenuGestureDelegate> contextMenuGestureDelegate_;
    std::shared_ptr<UIKit::UILongPressGestureRecognizer> contextMenuGesture_;
    std::shared_ptr<UIKit::UILongPressGestureRecognizer> menuZoomEffectGesture_;
    std::shared_ptr<UIKit::UITapGestureRecognizer> secondaryTapGesture_;
    std::shared_ptr<UIKit::UIView> menuButton_;
};
