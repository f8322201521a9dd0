#pragma once

#include "src/Markdown/MarkupRewriter.hpp"

// Rewrites every soft break as a text of one space, so that a paragraph's lines run together; hard breaks
// stay. Neighbouring texts are not merged.
class SoftBreakDeleter final : public MarkupRewriter {
  public:
    MarkupPtr visitSoftBreak(const SoftBreak& node) override;
};
