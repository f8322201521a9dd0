#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"

#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

ResponseFragmentView::ResponseFragmentView(std::shared_ptr<AgentMessageContext> context)
    : NormalContainerNodeView(std::move(context), FlatKind::whole) {}

void ResponseFragmentView::update(const MarkdownData& markdownData) {
    currentDocument_ = markdownData.document;
    if (markdownData.raw.empty()) {
        setFlexShown(*this, false);
        isAccessibilityElement = false;
        return;
    }
    isAccessibilityElement = true;
    accessibilityLabel = markdownData.raw;
    setFlexShown(*this, true);
    static const DocumentContext noContext;
    const DocumentContext& documentContext = markdownData.docContext ? *markdownData.docContext : noContext;
    if (markdownData.streamed) {
        // Held while shown: the settled blocks' views keep pointing into its document.
        currentStreamed_ = markdownData.streamed;
        loadStreamed(*currentStreamed_, documentContext);
        return;
    }
    currentStreamed_.reset();
    load(markdownData.document, documentContext);
}
