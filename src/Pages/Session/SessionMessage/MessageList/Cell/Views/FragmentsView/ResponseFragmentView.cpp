/*
 * Records the document for readers of the view, then shows the text together with the stream
 * update the view keeps between calls.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"

ResponseFragmentView::ResponseFragmentView(std::shared_ptr<AgentMessageContext> context)
    : NormalContainerNodeView(std::move(context), FlatKind::whole) {}

void ResponseFragmentView::update(const MarkdownData& markdownData) {
    currentDocument_ = markdownData.document;
    showFragmentText(*this, markdownData, currentStreamed_);
}
