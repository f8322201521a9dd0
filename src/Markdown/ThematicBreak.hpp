/*
 * Declares a block node without content of its own, taken from existing node data or made as a new
 * tree.
 */
#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A thematic break.
class ThematicBreak final : public TypedMarkup<ThematicBreak, RawMarkupKind::thematicBreak>,
                            public virtual BlockMarkup {
  public:
    explicit ThematicBreak(MarkupData data) : TypedMarkup(std::move(data)) {}
    ThematicBreak();
};
