#pragma once

#include <memory>
#include <optional>

#include "src/Markdown/Document.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownData.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

// One response fragment of an answer as answer text: its document as a column of node views, kept
// in the view's node-view cache from one update to the next, so that a streaming response only
// changes or adds the views of what changed. The parse of a text being written is the view's too. An
// empty text takes no room.
class ResponseFragmentView : public NormalContainerNodeView<ResponseMarkdownAdapter> {
  public:
    using Model = MarkdownData;

    explicit ResponseFragmentView(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "ResponseFragmentView"; }

    void update(const MarkdownData& markdownData);
    void configure(const MarkdownData& markdownData) { update(markdownData); }

    const std::optional<Document>& currentDocument() const { return currentDocument_; }
    // The parse of the text this view shows while it is being written, for the page's maker to read on.
    LiveFragmentParse& liveParse() { return liveParse_; }

  private:
    LiveFragmentParse liveParse_;
    std::optional<Document> currentDocument_;
    std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate> currentStreamed_;
};
