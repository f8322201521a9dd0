#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A fenced block whose info string is exactly "mermaid": a diagram, numbered within its document.
class VantorelMermaid final : public TypedMarkup<VantorelMermaid, RawMarkupKind::vantorelMermaid>,
                              public virtual BlockMarkup {
  public:
    explicit VantorelMermaid(MarkupData data) : TypedMarkup(std::move(data)) {}
    // Closed, without a range.
    VantorelMermaid(std::string code, int64_t id);

    const std::string& code() const;
    int64_t id() const;
    bool closed() const;
};
