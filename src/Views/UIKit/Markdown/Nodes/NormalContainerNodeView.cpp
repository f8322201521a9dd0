#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

template <MarkdownAdapter Adapter>
NormalContainerNodeView<Adapter>::NormalContainerNodeView(std::shared_ptr<AgentMessageContext> context,
                                                          FlatKind flatKind, int nestingLevel)
    : cache_(context, flatKind, nestingLevel), context_(std::move(context)) {}

template <MarkdownAdapter Adapter>
UIKit::UIView& NormalContainerNodeView<Adapter>::load(const Markup& markup,
                                                      const DocumentContext& documentContext) {
    const auto& items = cache_.update(markup, documentContext);
    std::vector<std::shared_ptr<UIKit::UIView>> views;
    views.reserve(items.size());
    for (const auto& item : items) views.push_back(item.view());
    const UIKit::CGFloat gap = markup.rawData().kind() == RawMarkupKind::listItem ? 8 : 0;
    setFlexColumnItems(*this, views, gap);
    return *this;
}

template class NormalContainerNodeView<ResponseMarkdownAdapter>;
template class NormalContainerNodeView<ThinkingMarkdownAdapter>;
