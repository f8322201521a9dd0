#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallFragmentWrapperView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownData.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

// The model's reasoning text of one thinking fragment, rendered as reasoning Markdown. Hidden for
// an empty text and for a filtered answer.
class ThinkFragmentContentView : public NormalContainerNodeView<ThinkingMarkdownAdapter> {
  public:
    explicit ThinkFragmentContentView(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "ThinkFragmentContentView"; }

    virtual void configure(const std::shared_ptr<AppModels::Message>& message,
                           const AppModels::Message::ThinkFragment& fragment, const MakeThinkMarkdown& makeThinkMarkdown,
                           CitationDisplayResolver citationDisplayResolver);
    using NormalContainerNodeView::load;
    virtual void load(const MarkdownData& markdownData);

  private:
    // The parse of the reasoning while it is being written, read on by the page's maker.
    LiveFragmentParse liveParse_;
    // Held while shown: the settled blocks' views keep pointing into its document.
    std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate> currentStreamed_;
};

// A thinking row on the group's timeline.
class ThinkFragmentView final : public ToolCallFragmentWrapperView<ThinkFragmentContentView> {
  public:
    explicit ThinkFragmentView(std::shared_ptr<ThinkFragmentContentView> wrapped)
        : ToolCallFragmentWrapperView(std::move(wrapped)) {}
};
