/*
 * Adds to ListNodeView only what tells this kind of list apart: its class name and a false
 * isOrdered(). The context and the nesting level go straight to the base constructor, so changes
 * to the list's behaviour belong in the base.
 */
#pragma once

#include "src/Views/UIKit/Markdown/Nodes/ListNodeView.hpp"

// An unordered list: bullet prefixes, or checkboxes for tasks.
template <MarkdownAdapter Adapter>
class UnorderedListNodeView : public ListNodeView<Adapter> {
  public:
    UnorderedListNodeView(std::shared_ptr<AgentMessageContext> context, int nestingLevel)
        : ListNodeView<Adapter>(std::move(context), nestingLevel) {}
    static std::shared_ptr<UnorderedListNodeView> make(std::shared_ptr<AgentMessageContext> context,
                                                       int nestingLevel) {
        return std::make_shared<UnorderedListNodeView>(std::move(context), nestingLevel);
    }
    std::string_view className() const override { return "UnorderedListNodeView"; }
    bool isOrdered() const override { return false; }
};
