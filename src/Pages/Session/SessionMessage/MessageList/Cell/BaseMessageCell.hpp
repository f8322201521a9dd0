#pragma once

#include <memory>

#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"

// A message row of either role. It builds its context menu anew at every press.
class BaseMessageCell : public UIKit::UITableViewCell {
  public:
    BaseMessageCell();

    virtual std::shared_ptr<MessageCellDelegate> delegate() const = 0;
    virtual void setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) = 0;

    // The menu for the row now; none when the row offers none.
    virtual std::shared_ptr<UIKit::UIMenu> buildMenu() = 0;
    virtual bool canShowContextMenu() { return buildMenu() != nullptr; }
    virtual void contextMenuWillShow() {}
    virtual void contextMenuDidEnd() {}
    virtual void reportMenuShown() {}

  protected:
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
};
