#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIMenuElement.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"

// The entries of the message rows' context menus. Each handler keeps the message and looks the
// list up again, through the row's view, when it runs.
namespace MessageContextMenuBuilder {

// How a handler finds the list when it runs; none when the row's view is gone.
using DelegateLookup = std::function<std::shared_ptr<MessageCellDelegate>()>;

std::vector<UIKit::UIMenuElementPtr> assistantMenu(MessageCellDelegate& delegate,
                                                   const std::shared_ptr<AppModels::Message>& message,
                                                   DelegateLookup lookup);
std::vector<UIKit::UIMenuElementPtr> userMenu(MessageCellDelegate& delegate,
                                              const std::shared_ptr<AppModels::Message>& message,
                                              DelegateLookup lookup);

}  // namespace MessageContextMenuBuilder
