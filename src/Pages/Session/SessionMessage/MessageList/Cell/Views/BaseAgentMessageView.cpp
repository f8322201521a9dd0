/*
 * Creates an answer's context and fragment list on first use through virtual hooks, so the first
 * use must come no earlier than the deriving class's constructor.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseAgentMessageView.hpp"

BaseAgentMessageView::BaseAgentMessageView() {
    bubble_->isAccessibilityElement = false;
}

AgentMessageContext& BaseAgentMessageView::markdownContext() {
    if (!markdownContext_) markdownContext_ = makeContext();
    return *markdownContext_;
}

std::shared_ptr<AgentFragmentsView> BaseAgentMessageView::fragmentsViewPointer() {
    if (!fragmentsView_) {
        // Fills markdownContext_, which would otherwise be passed on as null.
        markdownContext();
        fragmentsView_ = std::make_shared<AgentFragmentsView>(makeViewMaker(markdownContext_));
    }
    return fragmentsView_;
}

AgentFragmentsView& BaseAgentMessageView::fragmentsView() {
    return *fragmentsViewPointer();
}
