#pragma once

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>
#include <vector>

// A link. Built in code it holds only recurring inline children, so links never nest there;
// an empty destination or title is stored as absent.
class Link final : public TypedMarkup<Link, RawMarkupKind::link>,
                   public virtual InlineMarkup,
                   public virtual InlineContainer {
  public:
    explicit Link(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<RecurringInlineMarkup> Children>
    Link(std::optional<std::string> destination, std::optional<std::string> title, const Children& children)
        : Link(std::move(destination), std::move(title), MarkupChildSupport::rawNodes(children),
               RawChildren{}) {}
    template <MarkupChildOf<RecurringInlineMarkup>... Children>
    explicit Link(std::string destination, const Children&... children)
        : Link(std::move(destination), std::nullopt, MarkupChildSupport::rawNodesOf(children...),
               RawChildren{}) {}

    const std::optional<std::string>& destination() const;
    // Always rebuilds; the empty string is stored as absent.
    void setDestination(std::optional<std::string> destination);
    const std::optional<std::string>& title() const;
    // Always rebuilds; the empty string is stored as absent.
    void setTitle(std::optional<std::string> title);

    // One text child that reads exactly as the destination (under canonical equivalence).
    bool isAutolink() const;

    std::string plainText() const override;

  private:
    struct RawChildren {};
    Link(std::optional<std::string> destination, std::optional<std::string> title,
         std::vector<RawMarkupPtr> children, RawChildren);
};
