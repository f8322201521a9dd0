#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A fenced or indented code block; `closed` tells whether its closing fence was seen.
class CodeBlock final : public TypedMarkup<CodeBlock, RawMarkupKind::codeBlock>, public virtual BlockMarkup {
  public:
    explicit CodeBlock(MarkupData data) : TypedMarkup(std::move(data)) {}
    // Closed, without a range.
    CodeBlock(std::optional<std::string> language, std::string code);

    const std::string& code() const;
    // Keeps the language and `closed`; always rebuilds.
    void setCode(std::string code);
    const std::optional<std::string>& language() const;
    // Keeps the code and `closed`; always rebuilds.
    void setLanguage(std::optional<std::string> language);
    bool closed() const;
};
