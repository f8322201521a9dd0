#pragma once

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>
#include <vector>

// An image; its children are its description. An empty source or title is stored as absent.
class Image final : public TypedMarkup<Image, RawMarkupKind::image>,
                    public virtual InlineMarkup,
                    public virtual InlineContainer {
  public:
    explicit Image(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<RecurringInlineMarkup> Children>
    Image(std::optional<std::string> source, std::optional<std::string> title, const Children& children)
        : Image(std::move(source), std::move(title), MarkupChildSupport::rawNodes(children), RawChildren{}) {}
    template <MarkupChildOf<RecurringInlineMarkup>... Children>
    Image(std::optional<std::string> source, std::optional<std::string> title, const Children&... children)
        : Image(std::move(source), std::move(title), MarkupChildSupport::rawNodesOf(children...),
                RawChildren{}) {}

    const std::optional<std::string>& source() const;
    // The current value (under canonical equivalence) changes nothing; the empty string is stored as absent.
    void setSource(std::optional<std::string> source);
    const std::optional<std::string>& title() const;
    // The current value (under canonical equivalence) changes nothing; the empty string is stored as absent.
    void setTitle(std::optional<std::string> title);

    std::string plainText() const override;

  private:
    struct RawChildren {};
    Image(std::optional<std::string> source, std::optional<std::string> title,
          std::vector<RawMarkupPtr> children, RawChildren);
};
