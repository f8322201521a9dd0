#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Markdown/Checkbox.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ListNodeItemView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PrefixCacheKey.hpp"

// A list as a column of rows, reused by position: a streamed list only adds rows at its end, and a
// list that shrinks hides its surplus rows for later. Ordered and unordered lists differ only in
// their prefix.
template <MarkdownAdapter Adapter>
class ListNodeView : public UIKit::UIView, public MarkupLoader {
  public:
    // `nestingLevel`: that of the items' content containers.
    ListNodeView(std::shared_ptr<AgentMessageContext> context, int nestingLevel);

    virtual bool isOrdered() const = 0;
    // The prefix of an item at a displayed number: built once per (number, checkbox).
    const UIKit::NSAttributedString& prefix(const std::optional<Checkbox>& checkBox,
                                            std::int64_t displayedIndex);

    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

    const std::vector<std::shared_ptr<ListNodeItemView<Adapter>>>& cache() const { return cache_; }
    const std::unordered_map<PrefixCacheKey, UIKit::NSAttributedString>& prefixCache() const {
        return prefixCache_;
    }
    // Prefix texts built (tests).
    int prefixBuildCount() const { return prefixBuildCount_; }

  private:
    std::vector<std::shared_ptr<ListNodeItemView<Adapter>>> cache_;
    std::unordered_map<PrefixCacheKey, UIKit::NSAttributedString> prefixCache_;
    std::shared_ptr<AgentMessageContext> context_;
    int nestingLevel_;
    int prefixBuildCount_ = 0;
};

extern template class ListNodeView<ResponseMarkdownAdapter>;
extern template class ListNodeView<ThinkingMarkdownAdapter>;
