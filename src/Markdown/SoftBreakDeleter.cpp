/*
 * Replaces soft breaks with spaces by running a rewriter over a tree.
 */
#include "src/Markdown/SoftBreakDeleter.hpp"

MarkupPtr SoftBreakDeleter::visitSoftBreak(const SoftBreak&) {
    return Text(" ").boxed();
}

MarkupPtr Markup::removingSoftBreaks() const {
    SoftBreakDeleter deleter;
    auto rewritten = deleter.visit(*this);
    // Called on a soft break itself, the rewrite yields a text, whose kind differs, so the result
    // is null.
    if (!rewritten || rewritten->markupKind() != markupKind()) return nullptr;
    return rewritten;
}
