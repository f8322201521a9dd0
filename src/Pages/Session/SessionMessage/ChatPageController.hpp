#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImage.hpp"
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
    // The composer's text view and the backdrop the composer stands on, once made.
    virtual UIKit::UIView* composerTextView() { return nullptr; }
    virtual std::shared_ptr<UIKit::UIView> composerBackground() { return nullptr; }
    virtual void presentUploadPicker(FileInputType type) = 0;
    // Presents the sheet for selecting the message's text.
    virtual void presentTextSelection(const std::shared_ptr<AppModels::Message>& message) = 0;
    // The page's message list, once made.
    virtual MessageListView* messageList() { return nullptr; }
    // The sidebar screen holding the page; none while it stands alone.
    virtual std::shared_ptr<SidebarViewController> sidebar() { return nullptr; }

    // The share flows' screens, which the page makes for the list (they sit above it).
    struct ShareLinkConfirmCallbacks {
        // After every disappearance: whether the sheet closed itself after a created share.
        std::function<void(bool isAutoDismiss)> onDismiss;
        // Once the share exists, right before the sheet closes itself.
        std::function<void()> onBeforeAutoDismiss;
        // With the new share's id, once the sheet is gone.
        std::function<void(const std::string& shareId)> onCreated;
    };
    // The confirmation sheet that creates a share link of the messages.
    virtual void presentShareLinkConfirm(const std::string& /*sessionId*/,
                                         std::vector<AppModels::MessageId> /*messageIds*/,
                                         ShareLinkConfirmCallbacks /*callbacks*/) {}
    // The system share sheet of a created link.
    virtual void presentShareLinkSheet(const Foundation::URL& /*url*/) {}
    // The preview of a long share image, on the image's page colour.
    virtual void presentShareImagePreview(std::shared_ptr<const UIKit::UIImage> /*image*/, bool /*isClamped*/,
                                          UIKit::CGColor /*background*/) {}
};
