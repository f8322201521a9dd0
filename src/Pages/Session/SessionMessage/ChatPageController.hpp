#pragma once

#include <memory>

#include "platform/uikit/UIViewController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/FileInputType.hpp"
#include "src/models/AppModels/Message.hpp"

namespace UIKit {
class UIView;
}
class InputAreaView;
class MessageListView;
class SidebarViewController;

// What the chat page's view model, its list and the composer reach of the page controller, which
// the view model holds weakly: its view, its composer and list, the sidebar it sits in, and the
// pickers and sheets it presents.
class ChatPageController : public UIKit::UIViewController {
  public:
    ~ChatPageController() override = default;
    virtual UIKit::UIView* pageView() = 0;
    // The bottom bar's composer, once the page has made it.
    virtual InputAreaView* composer() = 0;
    virtual void presentUploadPicker(FileInputType type) = 0;
    // Presents the sheet for selecting the message's text.
    virtual void presentTextSelection(const std::shared_ptr<AppModels::Message>& message) = 0;
    // The page's message list, once made.
    virtual MessageListView* messageList() { return nullptr; }
    // The sidebar screen holding the page; none while it stands alone.
    virtual std::shared_ptr<SidebarViewController> sidebar() { return nullptr; }
};
