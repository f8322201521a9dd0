/*
 * Lays a node's blocks out as column items by one of two paths. A whole load passes the markup
 * through the cache and sets every view again, while a streamed update asks the cache how many
 * leading views stand and sets only those after them. The stored environment decides whether a
 * streamed update may build on the one before.
 */
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

// The cache is declared before the context, so it copies the pointer before the move empties it.
template <MarkdownAdapter Adapter>
NormalContainerNodeView<Adapter>::NormalContainerNodeView(std::shared_ptr<AgentMessageContext> context,
                                                          FlatKind flatKind, int nestingLevel)
    : cache_(context, flatKind, nestingLevel), context_(std::move(context)) {}

template <MarkdownAdapter Adapter>
UIKit::UIView& NormalContainerNodeView<Adapter>::load(const Markup& markup,
                                                      const DocumentContext& documentContext) {
    // Forgetting the environment makes the next streamed update pass `continues` as false.
    streamedEnvironment_.reset();
    const auto& items = cache_.update(markup, documentContext);
    std::vector<std::shared_ptr<UIKit::UIView>> views;
    views.reserve(items.size());
    for (const auto& item : items) views.push_back(item.view());
    const UIKit::CGFloat gap = markup.rawData().kind() == RawMarkupKind::listItem ? 8 : 0;
    setFlexColumnItems(*this, views, gap);
    return *this;
}

template <MarkdownAdapter Adapter>
UIKit::UIView& NormalContainerNodeView<Adapter>::loadStreamed(
    const VTMarkdownUtils::StreamedMarkdownUpdate& update, const DocumentContext& documentContext) {
    auto environment = MarkupViewEnvironment::current(context_, bounds().size.width);
    // Compared before the move below overwrites the previous environment; the first streamed
    // update has none and never continues.
    const bool continues = streamedEnvironment_ && *streamedEnvironment_ == environment;
    streamedEnvironment_ = std::move(environment);
    const std::size_t kept = cache_.update(update, documentContext, continues);
    const auto& items = cache_.views();
    std::vector<std::shared_ptr<UIKit::UIView>> views;
    views.reserve(items.size() - kept);
    // With 5 items and 3 kept, only items 3 and 4 are collected; `kept` must not exceed the item
    // count, or the unsigned subtraction above wraps.
    for (std::size_t i = kept; i < items.size(); ++i) views.push_back(items[i].view());
    setFlexColumnItemsAfter(*this, kept, views, 0);
    return *this;
}

template class NormalContainerNodeView<ResponseMarkdownAdapter>;
template class NormalContainerNodeView<ThinkingMarkdownAdapter>;
