#pragma once

#include "src/Markdown/MarkupVisitor.hpp"

#include <vector>

// A visitor that returns a replacement node, or null to drop the node. By default every node is rebuilt from
// its rewritten children, so a rewrite of a tree always gives a new tree and leaves the old one as it was.
class MarkupRewriter : public MarkupVisitor<MarkupPtr> {
  public:
    // A copy of `markup` (same kind, payload and range) with the rewritten children that were not dropped.
    MarkupPtr defaultVisit(const Markup& markup) override;

    // The results of visiting each child in order, without the dropped ones.
    std::vector<MarkupPtr> rewriteChildren(const Markup& markup);
};
