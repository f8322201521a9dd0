/*
 * Declares a block leaf that stores its HTML as one literal string, wrapped from existing data or
 * made from text.
 */
#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/LiteralMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A raw HTML block.
class HTMLBlock final : public TypedMarkup<HTMLBlock, RawMarkupKind::htmlBlock>,
                        public virtual BlockMarkup,
                        public virtual LiteralMarkup {
  public:
    explicit HTMLBlock(MarkupData data) : TypedMarkup(std::move(data)) {}
    // A block made from text has no source range.
    explicit HTMLBlock(std::string rawHTML);

    const std::string& rawHTML() const;
    // Always rebuilds, also with the current text.
    void setRawHTML(std::string rawHTML);
};
