#pragma once

#include "src/Markdown/MarkupVisitor.hpp"

// A visitor that returns nothing and, unless told otherwise, walks the whole tree: parents before children,
// children in order.
class MarkupWalker : public MarkupVisitor<void> {
  public:
    void defaultVisit(const Markup& markup) override { descendInto(markup); }

    // Lets each child of `markup`, in order, accept this walker.
    void descendInto(const Markup& markup);
};
