#pragma once

#include <memory>
#include <optional>

#include "src/Markdown/Document.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownData.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

// One response fragment of an answer as answer text: its document as a column of node views, kept
// in the view's node-view cache from one update to the next, so that a streaming response only
// changes or adds the views of what changed. An empty text takes no room.
class ResponseFragmentView : public NormalContainerNodeView<ResponseMarkdownAdapter> {
  public:
    using Model = MarkdownData;

    explicit ResponseFragmentView(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "ResponseFragmentView"; }

    void update(const MarkdownData& markdownData);
    void configure(const MarkdownData& markdownData) { update(markdownData); }

    const std::optional<Document>& currentDocument() const { return currentDocument_; }

  private:
    std::optional<Document> currentDocument_;
    std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate> currentStreamed_;
};
