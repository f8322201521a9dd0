/*
 * Passes a walker on to a node's children, one level at a time.
 */
#include "src/Markdown/MarkupWalker.hpp"

void MarkupWalker::descendInto(const Markup& markup) {
    // `accept` calls the operation of the child's type directly, so an override of `visit` is not
    // reached for children.
    for (auto child : markup.children()) child->accept(*this);
}
