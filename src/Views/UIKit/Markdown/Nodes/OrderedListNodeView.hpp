/*
 * Specialises the shared list view by answering that it is ordered and giving its own class name;
 * it adds no state, and its constructor passes context and nesting level straight to the base.
 */
#pragma once

#include "src/Views/UIKit/Markdown/Nodes/ListNodeView.hpp"

// An ordered list: numbered prefixes from its start index, or checkboxes for tasks.
template <MarkdownAdapter Adapter>
class OrderedListNodeView : public ListNodeView<Adapter> {
  public:
    OrderedListNodeView(std::shared_ptr<AgentMessageContext> context, int nestingLevel)
        : ListNodeView<Adapter>(std::move(context), nestingLevel) {}
    static std::shared_ptr<OrderedListNodeView> make(std::shared_ptr<AgentMessageContext> context,
                                                     int nestingLevel) {
        return std::make_shared<OrderedListNodeView>(std::move(context), nestingLevel);
    }
    std::string_view className() const override { return "OrderedListNodeView"; }
    // Fixed by the type, so it stays the same whatever markup is loaded.
    bool isOrdered() const override { return true; }
};
