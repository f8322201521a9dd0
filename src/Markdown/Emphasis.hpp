#pragma once

#include "src/Markdown/BasicInlineContainer.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>
#include <vector>

// Emphasis: inline children and the delimiter that opened it ('*' when made in code without one).
class Emphasis final : public TypedMarkup<Emphasis, RawMarkupKind::emphasis>,
                       public virtual RecurringInlineMarkup,
                       public virtual BasicInlineContainer {
  public:
    explicit Emphasis(MarkupData data) : TypedMarkup(std::move(data)) {}
    // The range flag is honoured on every route, the protocol's two-argument form included.
    template <MarkupChildRange<InlineMarkup> Children>
    explicit Emphasis(const Children& children, bool inheritSourceRange = false,
                      std::optional<char> delimChar = std::nullopt)
        : Emphasis(MarkupChildSupport::rawNodes(children), inheritSourceRange, delimChar, RawChildren{}) {}
    template <MarkupChildOf<InlineMarkup>... Children>
    explicit Emphasis(const Children&... children)
        : Emphasis(MarkupChildSupport::rawNodesOf(children...), false, std::nullopt, RawChildren{}) {}

    char delimChar() const;

    std::string plainText() const override;

  private:
    struct RawChildren {};
    Emphasis(std::vector<RawMarkupPtr> children, bool inheritSourceRange, std::optional<char> delimChar,
             RawChildren);
};
