#pragma once

#include <functional>
#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareMode.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareToggle.hpp"
#include "src/foundation/TapGesture.hpp"

// A row's part in picking messages for sharing, prompts and answers alike: its mode, and the tap
// anywhere on the row that toggles its selection while the list is in share mode.
class MessageShareSelection {
  public:
    const MessageShareMode& mode() const { return mode_; }

    // One configuration: takes the mode the list gives the message now (applyMode runs when it
    // changed), puts the row's tap on in share mode and off otherwise, and shows the message's
    // selection on the circle.
    void update(UIKit::UIView& row, MessageShareToggle& toggle,
                const std::shared_ptr<MessageCellDelegate>& list,
                const std::shared_ptr<AppModels::Message>& message, const std::function<void()>& applyMode,
                std::function<void()> onTap);
    // The row's tap: hands the opposite of the circle's state to the list's selection, while the
    // list is in share mode.
    static void toggleSelection(const std::shared_ptr<MessageCellDelegate>& list,
                                const std::shared_ptr<AppModels::Message>& message,
                                MessageShareToggle& toggle);

  private:
    MessageShareMode mode_;
    std::shared_ptr<TapGesture> tap_;
};
