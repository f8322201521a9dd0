/*
 * Rebuilds a tree from the bottom up: a node's children are rewritten first, then the node is
 * copied around those that remain.
 */
#include "src/Markdown/MarkupRewriter.hpp"

MarkupPtr MarkupRewriter::defaultVisit(const Markup& markup) {
    return markup.withUncheckedChildren(rewriteChildren(markup));
}

std::vector<MarkupPtr> MarkupRewriter::rewriteChildren(const Markup& markup) {
    std::vector<MarkupPtr> results;
    // Goes through `visit`, so an override of it sees each child.
    for (auto child : markup.children())
        if (auto rewritten = visit(*child)) results.push_back(std::move(rewritten));
    return results;
}
