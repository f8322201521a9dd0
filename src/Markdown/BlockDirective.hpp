#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/DirectiveArgumentText.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>
#include <vector>

// A named block with a raw argument text and block children.
class BlockDirective final : public TypedMarkup<BlockDirective, RawMarkupKind::blockDirective>,
                             public virtual BlockContainer {
  public:
    explicit BlockDirective(MarkupData data) : TypedMarkup(std::move(data)) {}
    // The argument text is split into lines, one segment each, read from its start, without a range.
    template <MarkupChildRange<BlockMarkup> Children>
    BlockDirective(std::string name, std::optional<std::string> argumentText, const Children& children)
        : BlockDirective(std::move(name), argumentText, MarkupChildSupport::rawNodes(children),
                         RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    BlockDirective(std::string name, std::optional<std::string> argumentText, const Children&... children)
        : BlockDirective(std::move(name), argumentText, MarkupChildSupport::rawNodesOf(children...),
                         RawChildren{}) {}

    const std::string& name() const;
    // Clears `nameLocation` and the range; keeps the argument text and children.
    void setName(std::string name);
    const DirectiveArgumentText& argumentText() const;
    // Clears `nameLocation` and the range; keeps the name and children.
    void setArgumentText(DirectiveArgumentText argumentText);
    const std::optional<SourceLocation>& nameLocation() const;
    // From `nameLocation` over the name's UTF-8 bytes on the same line.
    std::optional<SourceRange> nameRange() const;

  private:
    struct RawChildren {};
    BlockDirective(std::string name, const std::optional<std::string>& argumentText,
                   std::vector<RawMarkupPtr> children, RawChildren);
};
