/*
 * Keeps a row's share mode, tap and circle in line with the list each time the row is configured.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareSelection.hpp"

void MessageShareSelection::update(UIKit::UIView& row, MessageShareToggle& toggle,
                                   const std::shared_ptr<MessageCellDelegate>& list,
                                   const std::shared_ptr<AppModels::Message>& message,
                                   const std::function<void()>& applyMode, std::function<void()> onTap) {
    // The mode is stored before applyMode runs, so the callback can read the new one through
    // mode().
    if (const auto mode = MessageShareMode::of(list, message); mode != mode_) {
        mode_ = mode;
        applyMode();
    }
    if (!mode_.isShare) {
        if (tap_) row.removeGestureRecognizer(*tap_);
        tap_.reset();
        return;
    }
    // The recognizer is made once per stay in share mode and keeps the first onTap; those passed
    // by later updates are dropped.
    if (!tap_) {
        tap_ = TapGesture::make();
        tap_->setOnTap(std::move(onTap));
        row.addGestureRecognizer(tap_);
    }
    // Reached only in share mode, where the message must not be null.
    toggle.stickyContent().setSelected(message->clientStatus.isShareSelected);
}

// The circle is only read here; its look changes when update next runs.
void MessageShareSelection::toggleSelection(const std::shared_ptr<MessageCellDelegate>& list,
                                            const std::shared_ptr<AppModels::Message>& message,
                                            MessageShareToggle& toggle) {
    if (!list || !message || !list->isInShareMode()) return;
    list->beginShareSelection(message, !toggle.stickyContent().isSelected());
}
