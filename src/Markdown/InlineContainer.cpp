/*
 * Collects a container's plain text by asking its inline children for theirs, so nested containers
 * are read recursively.
 */
#include "src/Markdown/InlineContainer.hpp"

#include "src/Markdown/InlineMarkup.hpp"
#include "src/Markdown/Markup.hpp"

std::string InlineContainer::childPlainTexts(const Markup& container) {
    std::string text;
    for (const auto& child : container.children())
        if (const auto* inlineChild = child->as<InlineMarkup>()) text += inlineChild->plainText();
    return text;
}
