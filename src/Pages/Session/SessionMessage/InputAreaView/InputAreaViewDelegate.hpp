#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/concurrency/Task.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ChatOperation.hpp"
#include "src/chat/UserPrompt.hpp"
#include "src/models/AppModels/Message.hpp"

namespace UIKit {
class UIView;
}

// Shows an attachment tapped in the composer or a message.
class FilePreviewer {
  public:
    virtual ~FilePreviewer() = default;
    virtual void preview(const std::shared_ptr<AppModels::Message::File>& file) = 0;
};

// What the composer asks of the chat page controller, which it holds weakly.
class InputAreaViewDelegate : public FilePreviewer {
  public:
    using File = AppModels::Message::File;
    using Completion = std::function<void(const std::string& reason)>;

    // The controller's view, laid out before the list insets are recomputed.
    virtual UIKit::UIView* delegateView() = 0;
    virtual void sendUserPrompt(const UserPrompt& prompt, const std::vector<std::shared_ptr<File>>& files,
                                const std::set<ChatOperationType>& operations, Completion completion) = 0;
    virtual Concurrency::Task<void> sendUserPromptToNewChat(UserPrompt prompt,
                                                            std::vector<std::shared_ptr<File>> files,
                                                            std::set<ChatOperationType> operations,
                                                            Completion completion) = 0;
    virtual void composerHeightDidChange(bool keepBottom) = 0;
    virtual void savePromptDraft(const std::string& text) = 0;
    virtual void updateListInsets() = 0;
    // A toggle was tapped without a signed-in account.
    virtual void onRequireLogin() = 0;
};
