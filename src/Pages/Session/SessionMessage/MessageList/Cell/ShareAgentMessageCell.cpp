/*
 * Reuses the answer row's measuring and layout around a share view, which the base cell holds as
 * plain content.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareAgentMessageCell.hpp"

ShareAgentMessageCell::ShareAgentMessageCell() : ShareAgentMessageCell(ShareAgentMessageView::make()) {}

// The same view goes to the base for layout and to innerView_ for its typed configure.
ShareAgentMessageCell::ShareAgentMessageCell(const std::shared_ptr<ShareAgentMessageView>& view)
    : AgentMessageCell(view), innerView_(view) {}

void ShareAgentMessageCell::configure(const std::string& sessionId,
                                      const std::shared_ptr<AppModels::Message>& message,
                                      const MakeResponseMarkdown& makeResponseMarkdown,
                                      const MakeThinkMarkdown& makeThinkMarkdown) {
    innerView_->configure(sessionId, message, makeResponseMarkdown, makeThinkMarkdown);
    // Without this, a measure at the same width would return the old message's size.
    needLayout = true;
}
