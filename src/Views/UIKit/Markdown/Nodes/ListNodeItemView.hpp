#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Markdown/Checkbox.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

// One row of a list: the prefix (bullet, number or checkbox) and the item's blocks beside it.
template <MarkdownAdapter Adapter>
class ListNodeItemView : public UIKit::UIView {
  public:
    // `nestingLevel`: that of the item's content container.
    ListNodeItemView(std::shared_ptr<AgentMessageContext> context, bool isOrdered, int nestingLevel);
    std::string_view className() const override { return "ListNodeItemView"; }

    UIKit::UILabel& lb() { return *lb_; }
    NormalContainerNodeView<Adapter>& inner() { return *inner_; }
    const std::shared_ptr<AgentMessageContext>& context() const { return context_; }

    // What the prefix was last built for.
    std::int64_t lastDisplayedIndex = -1;
    std::optional<Checkbox> lastCheckBox;

  private:
    std::shared_ptr<UIKit::UILabel> lb_;
    std::shared_ptr<NormalContainerNodeView<Adapter>> inner_;
    std::shared_ptr<AgentMessageContext> context_;
};

extern template class ListNodeItemView<ResponseMarkdownAdapter>;
extern template class ListNodeItemView<ThinkingMarkdownAdapter>;
