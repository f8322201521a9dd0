#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/MarkupCache.hpp"
#include "src/Views/UIKit/Markdown/MarkupViewEnvironment.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"

// A sequence of blocks as a flex column of node views: the root of every answer and reasoning
// fragment, and the content of every block quote and list item. Its cache reconciles each new
// version of the node with the views of the previous one.
template <MarkdownAdapter Adapter>
class NormalContainerNodeView : public UIKit::UIView, public MarkupLoader {
  public:
    using FlatKind = typename MarkupCache<Adapter>::FlatKind;

    NormalContainerNodeView(std::shared_ptr<AgentMessageContext> context, FlatKind flatKind,
                            int nestingLevel = 0);
    static std::shared_ptr<NormalContainerNodeView> make(std::shared_ptr<AgentMessageContext> context,
                                                         FlatKind flatKind, int nestingLevel = 0) {
        return std::make_shared<NormalContainerNodeView>(std::move(context), flatKind, nestingLevel);
    }
    std::string_view className() const override { return "NormalContainerNodeView"; }

    // Blocks inside a list item are 8 points apart; elsewhere the flattened text spaces them.
    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    // Shows an update of a streamed answer, as `load` of its document would: the views of the
    // blocks the parse has settled, loaded once, are neither loaded again nor moved, so an update
    // costs what the answer's unsettled end costs, however long the answer is.
    UIKit::UIView& loadStreamed(const VTMarkdownUtils::StreamedMarkdownUpdate& update,
                                const DocumentContext& documentContext);
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

    MarkupCache<Adapter>& cache() { return cache_; }
    const MarkupCache<Adapter>& cache() const { return cache_; }

  private:
    MarkupCache<Adapter> cache_;
    std::shared_ptr<AgentMessageContext> context_;
    // What the views read at the last streamed update.
    std::optional<MarkupViewEnvironment> streamedEnvironment_;
};

extern template class NormalContainerNodeView<ResponseMarkdownAdapter>;
extern template class NormalContainerNodeView<ThinkingMarkdownAdapter>;
