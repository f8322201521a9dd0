/*
 * Turns one thinking fragment into Markdown blocks. configure parses the text with the maker it is
 * given and hands the result to load, which shows it. liveParse_ and currentStreamed_ carry state
 * from one call to the next, so a text that is still growing can be read on.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ThinkFragmentView.hpp"

#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

ThinkFragmentContentView::ThinkFragmentContentView(std::shared_ptr<AgentMessageContext> context)
    : NormalContainerNodeView(std::move(context), FlatKind::whole) {}

void ThinkFragmentContentView::configure(const std::shared_ptr<AppModels::Message>& message,
                                         const AppModels::Message::ThinkFragment& fragment,
                                         const MakeThinkMarkdown& makeThinkMarkdown,
                                         CitationDisplayResolver citationDisplayResolver) {
    if (context()) context()->message = message;
    if (!message || message->displayStatus() == AppModels::MessageStatus::contentFilter) {
        setFlexShown(*this, false);
        return;
    }
    setFlexShown(*this, true);
    // Without a maker the view is shown but keeps whatever it had loaded before.
    if (!makeThinkMarkdown) return;
    auto parsed = makeThinkMarkdown(*message, fragment, liveParse_);
    // The resolver is stored on the document context, so there must be one even when the parse
    // brought none.
    if (!parsed.documentContext) parsed.documentContext = DocumentContext::make();
    parsed.documentContext->citationDisplayResolver = std::move(citationDisplayResolver);
    load(MarkdownData{std::move(parsed.document), std::move(parsed.documentContext), fragment.content,
                      std::move(parsed.streamed)});
}

void ThinkFragmentContentView::load(const MarkdownData& markdownData) {
    showFragmentText(*this, markdownData, currentStreamed_);
}
