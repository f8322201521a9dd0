#pragma once

#include "src/Markdown/BasicInlineContainer.hpp"
#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/InlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A paragraph: inline children.
class Paragraph final : public TypedMarkup<Paragraph, RawMarkupKind::paragraph>,
                        public virtual BlockMarkup,
                        public virtual BasicInlineContainer {
  public:
    explicit Paragraph(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<InlineMarkup> Children>
    explicit Paragraph(const Children& children, bool rangeFromChildren = false)
        : Paragraph(MarkupChildSupport::rawNodes(children), rangeFromChildren, RawChildren{}) {}
    template <MarkupChildOf<InlineMarkup>... Children>
    explicit Paragraph(const Children&... children)
        : Paragraph(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    std::string plainText() const override;

  private:
    struct RawChildren {};
    Paragraph(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
