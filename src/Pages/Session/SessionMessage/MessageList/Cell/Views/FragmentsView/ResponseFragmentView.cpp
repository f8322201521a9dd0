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
    feed(markdownData.document, markdownData.docContext ? *markdownData.docContext : noContext);
}

void ResponseFragmentView::feed(const Document& document, const DocumentContext& documentContext) {
    load(document, documentContext);
}
